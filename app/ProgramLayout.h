#pragma once
// Where the program finds what it ships and where it keeps what it writes. Two layouts:
// a program folder of its own (build/dist/: the programs with data/ and lang/ beside
// them), and an installed copy (<prefix>/bin/ with the shipped files in
// <prefix>/share/tovanix/). A folder of its own that the user can write keeps everything
// in it, as a portable copy; otherwise what the program writes goes to the user's folders.
// Every folder returned ends with "/".
#include <string>

namespace app {

// The program runs from <prefix>/bin/ of an installed copy: no data/ beside it, but
// <prefix>/share/tovanix/data/.
bool RunsFromInstalledCopy();
// data/ and lang/ as shipped (read-only): <prefix>/share/tovanix/ for an installed copy,
// else the program folder.
std::string ShippedFilesDirectory();
// True when the log, crash reports, catalogue and downloaded scripts stay in the program
// folder: a folder of its own that this user can write.
bool KeepsFilesBesideProgram();
// The log and crash reports: the program folder, else $XDG_STATE_HOME/tovanix/ (made when
// missing).
std::string StateDirectory();
// The folder whose data/ holds the script catalogue and the scripts (shipped and
// downloaded): the program folder, else $XDG_DATA_HOME/tovanix/.
std::string UserFilesDirectory();
// The output folder when the settings name none: the desktop's videos folder, else the
// home folder.
std::string DefaultOutputFolder();
// The converter: the program folder's "ffmpeg" when there is one; for an installed copy
// without one, the first "ffmpeg" on PATH. When none is found, the program folder's name,
// so messages say where it was looked for.
std::string ConverterProgram();
// The probe service: the program folder's "tovanix-probe", or for an installed copy
// <prefix>/libexec/tovanix/tovanix-probe. Empty when there is none: files are then probed
// by the converter alone.
std::string ProbeServiceProgram();

// First use of the user's folders: the shipped catalogue and scripts are copied into
// UserFilesDirectory() + "data/" when it has no catalogue yet, so a download never has to
// write into the installed tree. Nothing to do for a portable folder. False with the
// reason in error when the copy failed.
bool SeedUserScripts(std::string& error);

}  // namespace app
