#pragma once
// Opens a target with the desktop (folder, help file, web address) on a short-lived
// thread: the opener may take its time to start, and the window must not wait for it.
#include <string>

namespace ui {

void OpenInBackground(const std::string& target);

// Addresses that come from the vendor's feed travel over plain HTTP, so only web
// addresses (and for mail, mailto:) are opened; anything else is logged and refused.
bool OpenFeedAddress(const std::string& address, bool allowMail = false);

}  // namespace ui
