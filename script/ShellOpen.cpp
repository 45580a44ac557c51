#include "script/ShellOpen.h"

#include <vector>

#include "platform/ChildProcess.h"
#include "platform/CommandLine.h"
#include "script/WebPageAssociation.h"

namespace script {
namespace {

// xdg-open normally hands the target over and ends at once; some desktops' openers run
// the browser in the foreground. One still running after this long has opened it.
constexpr int kOpenerWaitMilliseconds = 3000;

bool OpenWithDesktopOpener(const std::string& target) {
  platform::ChildProcess opener;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  if (!opener.Start({"xdg-open", target}, options)) return false;
  int status = -1;
  if (!opener.WaitFor(kOpenerWaitMilliseconds, status)) return true;
  return status == 0;
}

bool OpenWithWebBrowser(const std::string& target) {
  const std::optional<std::string> command = WebPageOpenCommand();
  if (!command) return false;
  std::vector<std::string> argv = platform::SplitCommandLine(CutAtPlaceholder(*command));
  if (argv.empty()) return false;
  argv.push_back(target);
  return platform::SpawnDetached(argv);
}

}  // namespace

bool ShellOpen(const std::string& target, int /*show*/) {
  // Targets come from scripts and the vendor's feeds. One that begins with "-" is neither
  // an address nor a path, and the opener or browser would take it for an option.
  if (target.empty() || target[0] == '-') return false;
  if (OpenWithDesktopOpener(target)) return true;
  return OpenWithWebBrowser(target);
}

}  // namespace script
