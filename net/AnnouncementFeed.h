#pragma once
// The announcement feed: fetches the document named by the update feed, replaces the
// identity record's announcement list and hands the first entry to the window.
#include <string>
#include <vector>

#include "app/ProductIdentity.h"

namespace net {

// Blocks "<ad>…</ad>" holding "<name>…</name>" and then "<url>…</url>". A block whose
// tags are missing or reach past its "</ad>" ends the reading; earlier blocks stay.
std::vector<app::Announcement> ReadAnnouncements(const std::string& document);

// Thread body, started by the update check. Without a main window, or without an
// announcement address, it does nothing. Otherwise it rebuilds the list under the list
// lock (an unreachable document empties it), posts the rotation timer when two or more
// entries arrived, and sends the first one.
void AnnouncementFeed();

}  // namespace net
