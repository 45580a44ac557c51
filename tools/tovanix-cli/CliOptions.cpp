/*
 * Turns the arguments of tovanix-cli into a CliOptions or one error message, in two passes. The
 * first walks the arguments in order, stores what they say and checks single values, such as
 * numbers and known names; the second looks at the combination and refuses options that contradict
 * each other or leave no target or input. It takes a field that still has its default as an option
 * not given. After a false result options may hold the values read before the error.
 */
#include "tools/tovanix-cli/CliOptions.h"

#include <cstdlib>

#include "platform/PowerAction.h"
#include "platform/ProcessPriority.h"

namespace cli {
namespace {

// Takes one to six decimal digits and nothing else, so atoi cannot overflow: "999999" is the
// largest value, while "1000000", "-1", "+3" and "" are refused and leave value untouched. As no
// negative comes out, the -1 default of workers stays apart from a number the user gave.
bool ParseCount(const std::string& text, int& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) return false;
  value = std::atoi(text.c_str());
  return true;
}

}  // namespace

// The options, defaults and exit statuses here are plain text that nothing ties to ParseOptions,
// so a change there has to be repeated here by hand.
std::string HelpText() {
  return "Usage: tovanix-cli [options] FILE|FOLDER...\n"
         "       tovanix-cli --run-job [--path-map FROM=TO] [JOBFILE...]\n"
         "Converts media files with the converter beside the program (an installed copy without one uses\n"
         "ffmpeg on PATH), as the Tovanix window does.\n"
         "Folders are searched with their sub-folders; files without a \".\" in their name are left out.\n"
         "\n"
         "Target (one of):\n"
         "  -t, --target ID        the profile with this id (see --list)\n"
         "  -f, --format TITLE     the first profile of the format TITLE (MP4, MP3, ...)\n"
         "  -p, --profile NAME     with --format: the profile of that format named NAME\n"
         "\n"
         "Options:\n"
         "  -o, --output DIR       output folder (default: the output folder of the settings)\n"
         "  -j, --workers N        conversions at a time (default: the \"maxthread\" setting, 3)\n"
         "  -s, --scripts DIR      folder of script.xml and its scripts (default: the program's data/)\n"
         "  -l, --list             list the targets with their ids and exit\n"
         "  -q, --quiet            no progress lines\n"
         "      --skip-existing    leave a file whose output is already there as a whole media file of\n"
         "                         the source's duration (within a second): \"already converted\"; an\n"
         "                         output that is not whole is kept and the file converted beside it\n"
         "                         (default: the \"skipexisting\" setting)\n"
         "      --keep-folders     files found in a given folder keep their place below it: the folder\n"
         "                         Trip gives OUT/Trip/Day 1/clip.MP4 (default: the \"keepfolders\" setting)\n"
         "      --priority normal|low|idle\n"
         "                         the converters' priority: low is nice 10 and the idle I/O class, idle\n"
         "                         nice 19, SCHED_IDLE and the idle I/O class (default: the \"priority\"\n"
         "                         setting, low)\n"
         "      --after suspend|poweroff\n"
         "                         once the batch has ended without a stop, count down a minute and ask\n"
         "                         logind to suspend or power off the machine; Ctrl-C cancels\n"
         "                         (default: nothing)\n"
         "      --retry N          convert a file that failed again, up to N more times, to the same\n"
         "                         target, options and output folder (default 0)\n"
         "      --print-commands   convert nothing: print each job's converter command as one JSON line\n"
         "                         {\"v\":1,\"id\":...,\"source\":...,\"output\":...,\"duration\":...,\"argv\":[...]}\n"
         "                         for another runner (GNU parallel, a cluster's job array); the output\n"
         "                         folder is made\n"
         "      --run-job [FILE...]  run job lines as --print-commands prints them (from the files, or\n"
         "                         standard input) with this program's converter; prints a JSON result\n"
         "                         line per job. Exit status 0 when all converted, 75 when every failure\n"
         "                         is worth a retry, 1 otherwise, 2 for a line that is not a job line\n"
         "      --path-map FROM=TO   with --print-commands or --run-job: sources and outputs under the\n"
         "                         folder FROM are taken under TO (repeatable; the longest FROM wins)\n"
         "  -h, --help             this text\n"
         "      --version          the program's version\n"
         "      --check-update     run one manual update check against the vendor site and print what\n"
         "                         the window would show and, per script, downloaded/current/refused\n"
         "                         (exit status 0 when the feed was read and every script verified)\n"
         "\n"
         "Output files are named after their source with the format as extension (clip.MP4);\n"
         "when two sources share a name, the later one gets \" (2)\" and so on.\n"
         "Exit status: 0 when every file was converted, 1 when a file failed or none was found,\n"
         "2 for a wrong command line.\n";
}

// A repeated single value overwrites the earlier one, while --path-map and inputs add up: "-j 2 -j
// 4" leaves workers at 4. Options and inputs may be mixed, so "a.avi -q b.avi" gives two inputs
// and quiet.
bool ParseOptions(const std::vector<std::string>& arguments, CliOptions& options, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the argument after the current option and moves i onto it, so the loop does not read
    // it again as an option or input. Whatever stands there is taken, even text that starts with a
    // dash; the end of the list is the one error. argument still refers to the option, so the
    // message names that.
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) {
        error = argument + " needs a value";
        return false;
      }
      out = arguments[++i];
      return true;
    };
    std::string text;
    if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--print-commands") {
      options.printCommands = true;
    } else if (argument == "--run-job") {
      options.runJob = true;
    } else if (argument == "--path-map") {
      if (!value(text)) return false;
      options.pathMaps.push_back(text);
    } else if (argument == "--check-update") {
      options.checkUpdate = true;
    } else if (argument == "-l" || argument == "--list") {
      options.listTargets = true;
    } else if (argument == "-q" || argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "-t" || argument == "--target") {
      if (!value(text)) return false;
      // ParseCount lets "0" through, but 0 is how CliOptions says that no target was given, so an
      // id has to be at least 1.
      if (!ParseCount(text, options.profileId) || options.profileId <= 0) {
        error = "--target needs a profile id (see --list)";
        return false;
      }
    } else if (argument == "-f" || argument == "--format") {
      if (!value(options.format)) return false;
    } else if (argument == "-p" || argument == "--profile") {
      if (!value(options.profileName)) return false;
    } else if (argument == "-o" || argument == "--output") {
      if (!value(options.outputFolder)) return false;
    } else if (argument == "-s" || argument == "--scripts") {
      if (!value(options.scriptFolder)) return false;
    } else if (argument == "-j" || argument == "--workers") {
      if (!value(text)) return false;
      if (!ParseCount(text, options.workers)) {
        error = "--workers needs a number";
        return false;
      }
    } else if (argument == "--skip-existing") {
      options.skipExisting = true;
    } else if (argument == "--keep-folders") {
      options.keepFolders = true;
    } else if (argument == "--priority") {
      if (!value(options.priority)) return false;
      // The platform code decides which names exist; the message below and the help text list them
      // separately and have to follow a change there.
      if (!platform::IsProcessPriorityName(options.priority)) {
        error = "--priority is normal, low or idle";
        return false;
      }
    } else if (argument == "--after") {
      if (!value(options.after)) return false;
      if (!platform::IsPowerActionName(options.after)) {
        error = "--after is nothing, suspend or poweroff";
        return false;
      }
    } else if (argument == "--retry") {
      if (!value(text)) return false;
      if (!ParseCount(text, options.retries)) {
        error = "--retry needs a number";
        return false;
      }
    } else if (argument == "--") {
      // Everything after "--" is an input even when it starts with a dash, as a file called
      // "-x.avi" does; the cast gives the iterator a signed offset. With "--" as the last argument
      // the range is empty and nothing is added.
      options.inputs.insert(options.inputs.end(), arguments.begin() + static_cast<long>(i) + 1, arguments.end());
      break;
    } else if (argument.size() > 1 && argument[0] == '-') {
      error = "unknown option " + argument;
      return false;
    } else {
      // A lone "-" gets here too, and --run-job reads it as standard input.
      options.inputs.push_back(argument);
    }
  }
  // These need no target or input, so the combination checks are skipped and "--list" alone is
  // complete. A bad option beside them still fails, as the loop has already returned false for it.
  if (options.help || options.version || options.listTargets || options.checkUpdate) return true;
  // This branch returns before the checks below, which would otherwise demand a target and inputs
  // and refuse a --path-map without --print-commands. Without inputs the job lines come from
  // standard input.
  if (options.runJob) {
    // The jobs carry their own commands; a target would be ignored, which a user should hear.
    if (options.printCommands || options.profileId > 0 || !options.format.empty() || !options.outputFolder.empty() ||
        options.skipExisting || options.keepFolders || !options.priority.empty() || !options.after.empty()) {
      error = "--run-job takes its commands from the job lines: no target, output folder, --print-commands "
              "or batch options";
      return false;
    }
    return true;
  }
  // --keep-folders is let through, as it helps decide the output paths that get printed.
  if (options.printCommands && (options.skipExisting || !options.priority.empty() || !options.after.empty())) {
    error = "--print-commands runs nothing: no --skip-existing, --priority or --after";
    return false;
  }
  if (options.retries > 0 && options.printCommands) {
    error = "--retry goes with a conversion, not with --print-commands";
    return false;
  }
  if (!options.pathMaps.empty() && !options.printCommands) {
    error = "--path-map goes with --print-commands or --run-job";
    return false;
  }
  // Together with the two tests after it, this leaves two ways to name a target: an id alone, or a
  // format with or without a profile name. "--target 5 --profile X" fails at the next test, for
  // want of a format.
  if (options.profileId > 0 && !options.format.empty()) {
    error = "give either --target or --format, not both";
    return false;
  }
  if (!options.profileName.empty() && options.format.empty()) {
    error = "--profile needs --format";
    return false;
  }
  if (options.profileId <= 0 && options.format.empty()) {
    error = "no target: give --target ID or --format TITLE (see --list)";
    return false;
  }
  if (options.inputs.empty()) {
    error = "no files or folders to convert";
    return false;
  }
  return true;
}

}  // namespace cli
