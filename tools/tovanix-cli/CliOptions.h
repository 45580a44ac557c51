#pragma once
// The command line of tovanix-cli.
#include <string>
#include <vector>

namespace cli {

struct CliOptions {
  std::vector<std::string> inputs;  // files and folders, in order
  int profileId = 0;                // --target ID
  std::string format;               // --format TITLE
  std::string profileName;          // --profile NAME (with --format)
  std::string outputFolder;         // empty: the "savepath" setting
  int workers = -1;                 // negative: the "maxthread" setting
  std::string scriptFolder;         // empty: the program's data folder
  bool listTargets = false;
  bool quiet = false;
  bool help = false;
  bool version = false;             // --version: the version line, then exit
  bool checkUpdate = false;         // --check-update: one manual update check, then exit
  bool printCommands = false;       // --print-commands: each job's converter command as JSON, nothing run
  bool runJob = false;              // --run-job: run job lines; inputs are files of them (none: standard input)
  std::vector<std::string> pathMaps;  // --path-map FROM=TO, in order
  bool skipExisting = false;        // --skip-existing (else the "skipexisting" setting)
  bool keepFolders = false;         // --keep-folders (else the "keepfolders" setting)
  std::string priority;             // --priority normal|low|idle; empty: the "priority" setting
  std::string after;                // --after nothing|suspend|poweroff; empty: nothing
  int retries = 0;                  // --retry N: a failed job is tried up to N more times
};

// Fills options from the arguments (without the program name). False with a message in
// error when they make no sense.
bool ParseOptions(const std::vector<std::string>& arguments, CliOptions& options, std::string& error);

std::string HelpText();

}  // namespace cli
