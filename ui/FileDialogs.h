#pragma once
// The desktop's file and folder pickers. Paths come back as the file system spells them.
#include <string>
#include <vector>

class QWidget;

namespace ui {

// Several files at once, every file shown; none when the user cancels.
std::vector<std::string> PickFiles(QWidget* owner);
// One existing folder, opened at the current one; empty when the user cancels.
std::string PickFolder(QWidget* owner, const std::string& title, const std::string& current);

}  // namespace ui
