#pragma once
// The update feed document: values between tags, read by plain text search. Only a tag
// that is present overwrites a field of the record.
#include <string>

#include "app/UpdateFeedRecord.h"

namespace net {

// Reads the tags of a fetched document into the record. Each tag counts at its first
// occurrence; its value runs to the next "</" (for <planb> to the next "<") and a tag
// without that end is ignored. The scripts block goes to ParseScriptBlock.
void ReadUpdateFeed(const std::string& document, app::UpdateFeedRecord& record);

// Empties the record's server scripts, fetches the address (plain GET, then the page
// opener, then the download cache) and reads it. 1 when a non-empty document was read,
// else 0.
int ParseUpdateFeed(const std::string& address, app::UpdateFeedRecord& record);

}  // namespace net
