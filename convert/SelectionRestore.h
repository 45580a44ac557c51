#pragma once
// Restoring the user's last target choice at start: the saved profile, tab and category
// are looked up in freshly loaded profile data and handed to the window as a "typeselect".
#include <thread>

#include "app/MessageTarget.h"
#include "convert/EncParamInfo.h"

namespace convert {

// The record the saved settings name (empty name and resolution when the saved ids match
// nothing).
EncParamInfo RestoredSelection();

// RestoredSelection, then sends kMsgTypeSelect to the target with the category title and
// the record; the record lives until the send returns.
void RestoreSavedSelection(app::MessageTarget& target);

// The same on a thread of its own; the caller joins it.
std::thread StartSelectionRestore(app::MessageTarget& target);

}  // namespace convert
