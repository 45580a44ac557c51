/*
 * Runs the system's ffmpeg for the conversion tests, looks up processes in /proc and records the
 * messages the core sends. The functions that start a converter wait for its end before they
 * return, and report one that cannot start by false or an empty result. RecordingTarget gathers
 * sent and posted messages in one list under one mutex. Its readers work on copies of that list,
 * while WaitFor sleeps on the condition variable that Record notifies, so a test may read and wait
 * while other threads deliver.
 */
#include "tests/convert/ConvertTestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/Messages.h"
#include "platform/ChildProcess.h"
#include "platform/CommandLine.h"
#include "tests/support/TestFolder.h"
#include "tools/program-folder/PortableProgramFolder.h"

namespace convert_test {

std::string SourceDirectory() { return testing_support::SourceRoot(); }

void LinkConverter(const std::string& programFolder) {
  std::filesystem::create_symlink("/usr/bin/ffmpeg", programFolder + "ffmpeg");
}

void LinkProbeService(const std::string& programFolder) {
  std::filesystem::create_symlink(program_folder::BuiltProbeService(), programFolder + "tovanix-probe");
}

bool RunConverter(const std::vector<std::string>& arguments) {
  // -nostdin keeps ffmpeg from reading the test's own input, and -y lets it overwrite an existing
  // output without asking.
  std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  return child.Start(argv, options) && child.Wait() == 0;
}

std::vector<unsigned char> RgbPixels(const std::string& path, int width, int height) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  options.discardOutput = true;
  const std::string size = "scale=" + std::to_string(width) + ":" + std::to_string(height);
  if (!child.Start({"/usr/bin/ffmpeg", "-v", "error", "-nostdin", "-i", path, "-frames:v", "1", "-vf", size, "-f",
                    "rawvideo", "-pix_fmt", "rgb24", "-"},
                   options)) {
    return {};
  }
  const std::string bytes = child.ReadAllOutput();
  // Only one complete frame counts: 4 x 2 pixels must give exactly 24 bytes, otherwise the result
  // is empty.
  if (child.Wait() != 0 || bytes.size() != static_cast<size_t>(width) * height * 3) return {};
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool ProcessEnded(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return true;
  // The name in parentheses may itself hold a parenthesis, so the last one is sought; the state
  // letter stands two places after it, as in "12 (sh) Z 1".
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

bool MakeClip(const std::string& path, const std::string& size, double seconds, const std::string& extraArguments) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin"};
  if (!size.empty()) {
    for (const char* a : {"-f", "lavfi", "-i"}) argv.push_back(a);
    argv.push_back("testsrc=size=" + size + ":rate=10");
  }
  for (const char* a : {"-f", "lavfi", "-i"}) argv.push_back(a);
  argv.push_back("sine=frequency=440:sample_rate=44100");
  // The generated sources run without end, so the length set here is what makes ffmpeg finish.
  argv.push_back("-t");
  argv.push_back(std::to_string(seconds));
  if (!size.empty()) {
    for (const char* a : {"-pix_fmt", "yuv420p"}) argv.push_back(a);
  }
  if (!extraArguments.empty()) {
    // The x takes the place of a program name, so that the splitter gets a whole command line; the
    // insert below skips it.
    std::vector<std::string> extra = platform::SplitCommandLine("x " + extraArguments);
    argv.insert(argv.end(), extra.begin() + 1, extra.end());
  }
  argv.push_back("-y");
  argv.push_back(path);
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  if (!child.Start(argv, options)) return false;
  return child.Wait() == 0;
}

std::string Report(const std::string& path) {
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  options.mergeErrorIntoOutput = true;
  if (!child.Start({"/usr/bin/ffmpeg", "-hide_banner", "-nostdin", "-i", path}, options)) return {};
  // Read to the end before Wait, since a child facing a full pipe would block and never exit. The
  // exit status is ignored: ffmpeg given no output file ends with an error even after a good
  // report.
  std::string text = child.ReadAllOutput();
  child.Wait();
  return text;
}

std::vector<int> ChildProcessesNamed(const std::string& name, int parentPid) {
  std::vector<int> children;
  if (parentPid == 0) parentPid = getpid();
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;  // it ended meanwhile
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    // Linux keeps only the first 15 characters of a program's name here, so a longer name would
    // not match.
    if (parent == parentPid && stat.substr(open + 1, close - open - 1) == name) children.push_back(std::stoi(pid));
  }
  return children;
}

bool WaitUntil(const std::function<bool()>& condition, int capMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
  // Tested before the clock is looked at, so even a cap of 0 gives the condition one try.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void RecordingTarget::Record(uint32_t message, intptr_t wParam, intptr_t lParam) {
  RecordedMessage record{message, wParam, lParam, {}, -1};
  if (message == app::kMsgStatusText && lParam) record.text = reinterpret_cast<const char*>(lParam);
  // The job is asked for its state now, because it may have moved on by the time a test reads the
  // record. Messages that are not about a job keep -1.
  if ((message == app::kMsgConvertBegin || message == app::kMsgConvertEnd) && wParam == 0 && lParam) {
    record.jobState = reinterpret_cast<const convert::ConversionJob*>(lParam)->State();
  }
  std::lock_guard<std::mutex> guard(lock_);
  messages_.push_back(record);
  arrived_.notify_all();
}

intptr_t RecordingTarget::SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  // Runs without lock_ held, so the callback may itself call Messages or CountOf. Posted messages
  // go straight to Record and do not reach it.
  if (onMessage) onMessage(message, wParam, lParam);
  Record(message, wParam, lParam);
  return 0;
}

bool RecordingTarget::PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  Record(message, wParam, lParam);
  return true;
}

std::vector<RecordedMessage> RecordingTarget::Messages() const {
  std::lock_guard<std::mutex> guard(lock_);
  return messages_;
}

std::vector<RecordedMessage> RecordingTarget::Messages(uint32_t message) const {
  std::vector<RecordedMessage> result;
  for (const RecordedMessage& m : Messages()) {
    if (m.message == message) result.push_back(m);
  }
  return result;
}

int RecordingTarget::CountOf(uint32_t message) const { return static_cast<int>(Messages(message).size()); }

std::vector<std::string> RecordingTarget::StatusTexts() const {
  std::vector<std::string> texts;
  for (const RecordedMessage& m : Messages(app::kMsgStatusText)) texts.push_back(m.text);
  return texts;
}

// Counts from the first recorded message, so one that arrived before the call is enough. There is
// no time limit: a message that never comes blocks the test for good.
void RecordingTarget::WaitFor(uint32_t message, intptr_t wParam, int count) const {
  std::unique_lock<std::mutex> guard(lock_);
  arrived_.wait(guard, [&] {
    int seen = 0;
    for (const RecordedMessage& m : messages_) {
      if (m.message == message && m.wParam == wParam) ++seen;
    }
    return seen >= count;
  });
}

}  // namespace convert_test
