#pragma once
// The desktop's file and folder pickers. Paths come back as the file system spells them.
#include <string>
#include <vector>

class QString;
class QWidget;

namespace ui {

// The add dialog's filters: the profiles' extensions in either case ("Video and audio
// files"), then every file.
QString AddFilesFilter();
// Several files at once, opened at the folder of the last add (kept in the settings);
// none when the user cancels.
std::vector<std::string> PickFiles(QWidget* owner);
// One existing folder, opened at the current one; empty when the user cancels.
std::string PickFolder(QWidget* owner, const std::string& title, const std::string& current);

}  // namespace ui
