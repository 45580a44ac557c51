// The installed program on a real X server: started with a file on its command line,
// its start button clicked with the pointer where the user would click it, and the
// converted file looked at. The offscreen window tests never see what only a display
// brings: window placement, real pointer input, the xcb platform and the program's own
// start-up from its folder.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/PathHelpers.h"
#include "app/ProductIdentity.h"
#include "convert/ProfileCatalogue.h"
#include "platform/ChildProcess.h"
#include "tests/convert/ConvertTestSupport.h"
#include "tests/support/TestFolder.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/XvfbDisplay.h"
#include "tools/program-folder/PortableProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Caps that only keep a broken program from hanging the test.
constexpr auto kWindowCap = std::chrono::seconds(30);
constexpr auto kConversionCap = std::chrono::seconds(60);

bool WaitFor(const std::function<bool()>& condition, Clock::duration cap) {
  const auto deadline = Clock::now() + cap;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// Runs an X client on the display; its standard output.
std::string RunOnDisplay(const std::string& display, std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"env", "DISPLAY=" + display});
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.captureOutput = true;
  options.discardOutput = true;
  if (!child.Start(argv, options)) return {};
  std::string output = child.ReadAllOutput();
  child.Wait();
  return output;
}

// What the display shows, as a PNG, for a failure message.
std::string SaveScreen(const std::string& display, const std::string& size) {
  const std::string path = ::testing::TempDir() + "RealDisplayTest-screen.png";
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  const bool saved = child.Start({"ffmpeg", "-loglevel", "error", "-nostdin", "-y", "-f", "x11grab", "-video_size", size,
                                  "-i", display, "-frames:v", "1", path},
                                 options) &&
                     child.Wait() == 0;
  return saved ? path : "(not saved)";
}

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// "xdotool getwindowgeometry --shell" answers X=…, Y=…, WIDTH=…, HEIGHT=… lines.
ScreenRect ParseGeometry(const std::string& shellLines) {
  std::map<std::string, int> values;
  std::istringstream lines(shellLines);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
  }
  return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

// The first profile of the MP4 category, as the settings store a choice: tab, category
// id, profile id.
struct StoredTarget {
  int tab = 0, categoryId = 0, profileId = 0;
  std::string title;
};
StoredTarget FirstMp4Profile() {
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);
  for (const auto& category : categories) {
    if (category->title != "MP4") continue;
    const auto inCategory = convert::ProfilesOfCategory(profiles, category->id);
    if (inCategory.empty()) break;
    return {convert::TabOfCategory(category->id), category->id, inCategory.front()->profileId, category->title};
  }
  return {};
}

// A program folder as ./run.sh lays it out (the program finds data/ beside its own
// executable), the user's settings choosing an output folder and a target, and a clip.
class RealDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef TOVANIX_PROGRAM_PATH
    GTEST_SKIP() << "the program is not built";
#else
    if (ui_test::FindOnPath("Xvfb").empty() || ui_test::FindOnPath("xdotool").empty())
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/deps.sh installs them)";
    const std::string source = testing_support::SourceRoot();
    for (const std::string& folder : {Program(), Output(), folder_.File("tmp/"), folder_.File("runtime/")})
      fs::create_directories(folder);
    std::string error;
    ASSERT_TRUE(program_folder::LayOut(Program(), source, {}, error)) << error;
    fs::copy_file(TOVANIX_PROGRAM_PATH, Program() + "tovanix");
    // The profile catalogue is read from here too, so the test picks its target from
    // the very data the program reads.
    app::SetProgramDirectoryForTesting(Program());
    fs::permissions(folder_.File("runtime/"), fs::perms::owner_all);
#endif
  }

  std::string Program() const { return folder_.File("program/"); }
  std::string Output() const { return folder_.File("out/"); }
  std::string ConfigHome() const { return folder_.File("home/config/"); }

  void WriteSettings(const StoredTarget& target) {
    const std::string file = ConfigHome() + "Local AppWizard-Generated Applications/Tovanix.ini";
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "[main]\n"
                        << "savepath=" << Output() << "\n"
                        << "language=English\n"
                        << "cattabindex=" << target.tab << "\n"
                        << "catleftindex=" << target.categoryId << "\n"
                        << "catrightindex=" << target.profileId << "\n";
  }

  bool StartProgram(const std::string& display, const std::vector<std::string>& arguments) {
    // The program chooses xcb only when nothing forces the offscreen platform the other
    // window tests run on. Its temporary files (the preview frames) go to a folder of
    // the test's, so the test can tell when a listed file has been probed.
    std::vector<std::string> argv = {"env", "-u", "QT_QPA_PLATFORM", "DISPLAY=" + display,
                                     "HOME=" + folder_.File("home"), "XDG_CONFIG_HOME=" + ConfigHome(),
                                     "XDG_CACHE_HOME=" + folder_.File("home/cache"),
                                     "XDG_RUNTIME_DIR=" + folder_.File("runtime"), "TMPDIR=" + folder_.File("tmp"),
                                     Program() + "tovanix"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::ChildProcess::Options options;
    options.discardOutput = true;
    options.workingDirectory = folder_.Path();
    return program_.Start(argv, options);
  }

  // The program's main window on the display, once it shows; empty when the program ended
  // (or the cap passed) first.
  std::string WaitForMainWindow(const std::string& display) {
    std::string window;
    WaitFor(
        [&] {
          window = RunOnDisplay(display, {"xdotool", "search", "--onlyvisible", "--name", "^Tovanix$"});
          return !window.empty() || !program_.Running();
        },
        kWindowCap);
    if (!program_.Running()) return {};
    return window.substr(0, window.find('\n'));
  }

  // Why no main window was found, for the failure message: the program's end, or the
  // windows the display shows instead, the program's log and a picture of the screen.
  std::string NoWindowReport(const ui_test::XvfbDisplay& display) {
    if (!display.Running()) return "the X server ended under the program";
    if (!program_.Running()) return "the program ended before it showed its window; the log: " + LogText();
    std::string report = "no window named Tovanix within " + std::to_string(kWindowCap.count()) + " s; shown:";
    const std::string ids = RunOnDisplay(display.Name(), {"xdotool", "search", "--onlyvisible", "--name", "."});
    std::istringstream lines(ids);
    for (std::string id; std::getline(lines, id);) {
      const std::string name = RunOnDisplay(display.Name(), {"xdotool", "getwindowname", id});
      report += " \"" + name.substr(0, name.find('\n')) + "\"";
    }
    return report + "; the screen: " + SaveScreen(display.Name(), "1280x800") + "; the log: " + LogText();
  }

  // The program's log, kept beside a portable program.
  std::string LogText() const {
    const std::string text = testing_support::ReadLogText(Program() + app::ProductIdentity().internalName + ".txt");
    return text.empty() ? "(none)" : text;
  }

  // Asks the program to end as a session logout would, then makes sure it has.
  void EndProgram() {
    if (!program_.Running()) return;
    kill(program_.Pid(), SIGTERM);
    int status = 0;
    if (!program_.WaitFor(10000, status)) program_.Kill();
    program_.Wait();
  }

  bool PreviewFrameWritten() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_.File("tmp"), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("PRE", 0) == 0 && entry.path().extension() == ".jpg" && entry.file_size(ec) > 0) return true;
    }
    return false;
  }

  void TearDown() override { EndProgram(); }

  testing_support::TestFolder folder_;
  platform::ChildProcess program_;
};

TEST_F(RealDisplayTest, StartButtonClickedOnTheDisplayConvertsTheFileNamedOnTheCommandLine) {
  const StoredTarget target = FirstMp4Profile();
  ASSERT_GT(target.profileId, 0) << "no MP4 profile in the shipped data";
  WriteSettings(target);
  const std::string clip = folder_.File("media/clip.mp4");
  ASSERT_TRUE(ui_test::MakeClip(clip, "320x180", 1.0));

  ui_test::XvfbDisplay display;
  ASSERT_TRUE(display.Start("1280x800x24")) << "Xvfb did not start";
  ASSERT_TRUE(StartProgram(display.Name(), {clip}));

  // The program centres its window; no window manager moves it, but nothing here
  // assumes where it is.
  const std::string window = WaitForMainWindow(display.Name());
  ASSERT_FALSE(window.empty()) << NoWindowReport(display);
  const ScreenRect placed = ParseGeometry(RunOnDisplay(display.Name(), {"xdotool", "getwindowgeometry", "--shell", window}));
  ASSERT_EQ(placed.width, 800);
  ASSERT_EQ(placed.height, 500);
  EXPECT_EQ(placed.x, (1280 - 800) / 2) << "the window opens centred";
  EXPECT_EQ(placed.y, (800 - 500) / 2);

  // The file is listed once its probe has read a frame; a click before that would meet
  // an empty list.
  ASSERT_TRUE(WaitFor([&] { return PreviewFrameWritten(); }, kWindowCap)) << "the clip was never probed";
  // The start button lies in the layout's bottom-right column, 110 px from the window's
  // right edge and 67 px from its bottom.
  const int clickX = placed.x + placed.width - 110;
  const int clickY = placed.y + placed.height - 67;
  RunOnDisplay(display.Name(), {"xdotool", "mousemove", "--sync", std::to_string(clickX), std::to_string(clickY),
                                "click", "1"});

  const std::string output = Output() + "clip." + target.title;
  const bool converted = WaitFor([&] { return fs::exists(output); }, kConversionCap);
  ASSERT_TRUE(converted) << "no " << output << "; the screen: " << SaveScreen(display.Name(), "1280x800");
  // The batch renames a finished output into place, so it is whole once it is there.
  const std::string report = convert_test::Report(output);
  EXPECT_NE(report.find("Duration: 00:00:01"), std::string::npos) << report;
  EXPECT_NE(report.find("Video:"), std::string::npos) << report;
  EXPECT_NE(report.find("Audio:"), std::string::npos) << report;

  EndProgram();
  EXPECT_FALSE(program_.Running());
}

// A logout's SIGTERM in the middle of a batch: the window ends as its exit does, leaving
// no converter running, no hidden output and no preview frame behind.
TEST_F(RealDisplayTest, AStopSignalEndsTheWindowAndItsBatchAndLeavesNothingBehind) {
  const StoredTarget target = FirstMp4Profile();
  ASSERT_GT(target.profileId, 0) << "no MP4 profile in the shipped data";
  WriteSettings(target);
  const std::string clip = folder_.File("media/long.mp4");
  ASSERT_TRUE(ui_test::MakeClip(clip, "640x360", 60.0));
  ASSERT_TRUE(ui_test::MakeClip(folder_.File("media/short.mp4"), "320x180", 1.0));

  ui_test::XvfbDisplay display;
  ASSERT_TRUE(display.Start("1280x800x24")) << "Xvfb did not start";
  ASSERT_TRUE(StartProgram(display.Name(), {clip, folder_.File("media/short.mp4")}));
  const std::string window = WaitForMainWindow(display.Name());
  ASSERT_FALSE(window.empty()) << NoWindowReport(display);
  const ScreenRect placed = ParseGeometry(RunOnDisplay(display.Name(), {"xdotool", "getwindowgeometry", "--shell", window}));
  ASSERT_TRUE(WaitFor([&] { return PreviewFrameWritten(); }, kWindowCap)) << "no clip was probed";
  RunOnDisplay(display.Name(), {"xdotool", "mousemove", "--sync", std::to_string(placed.x + placed.width - 110),
                                std::to_string(placed.y + placed.height - 67), "click", "1"});
  auto leftovers = [](const std::string& folder, const std::string& start) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(start, 0) == 0) names.push_back(name);
    }
    return names;
  };
  const bool converting = WaitFor([&] { return !leftovers(Output(), ".").empty(); }, kConversionCap);
  ASSERT_TRUE(converting) << "the batch did not start; the screen: " << SaveScreen(display.Name(), "1280x800");
  const std::vector<int> converters = convert_test::ChildProcessesNamed("ffmpeg", program_.Pid());
  ASSERT_FALSE(converters.empty());

  kill(program_.Pid(), SIGTERM);
  int status = -1;
  ASSERT_TRUE(program_.WaitFor(20000, status)) << "the window goes on after the signal";
  EXPECT_EQ(status, 0);
  for (int pid : converters) {
    EXPECT_TRUE(WaitFor([&] { return convert_test::ProcessEnded(pid); }, std::chrono::seconds(5))) << pid;
  }
  EXPECT_EQ(leftovers(Output(), "."), std::vector<std::string>{});
  EXPECT_EQ(leftovers(folder_.File("tmp"), "PRE"), std::vector<std::string>{});
}

// The same job without a pointer, on two files: Tab to the list, Down and Delete take
// the first file out (had it stayed, it would convert first); Tab to the format button, Enter opens the chooser and Escape
// closes it; Enter again, Tab and Down reach the first profile of the first video
// category and Enter chooses it; Tab on to the start button and Enter converts.
TEST_F(RealDisplayTest, AWholeJobFromTheKeyboardConvertsTheFileNamedOnTheCommandLine) {
  convert::CategoryList categories;
  convert::ProfileList profiles;
  convert::LoadProfiles(categories, profiles);
  const auto videoCategories = convert::CategoriesOfTab(categories, 0);
  ASSERT_FALSE(videoCategories.empty());
  const std::string title = videoCategories.front()->title;
  // Nothing stored: the chooser opens at the video tab's first category.
  WriteSettings({0, 0, 0, ""});
  const std::string clip = folder_.File("media/clip.mp4");
  const std::string removed = folder_.File("media/removed.mp4");
  ASSERT_TRUE(ui_test::MakeClip(clip, "320x180", 1.0));
  fs::copy_file(clip, removed);

  ui_test::XvfbDisplay display;
  ASSERT_TRUE(display.Start("1280x800x24")) << "Xvfb did not start";
  ASSERT_TRUE(StartProgram(display.Name(), {removed, clip}));
  const std::string window = WaitForMainWindow(display.Name());
  ASSERT_FALSE(window.empty()) << NoWindowReport(display);
  ASSERT_TRUE(WaitFor([&] { return PreviewFrameWritten(); }, kWindowCap)) << "the clips were never probed";
  std::this_thread::sleep_for(std::chrono::seconds(1));  // both rows listed

  const auto keys = [&](std::vector<std::string> names) {
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "150"};
    argv.insert(argv.end(), names.begin(), names.end());
    RunOnDisplay(display.Name(), argv);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  };
  // The program's shown top-level windows: the main window, and a menu with its shadow.
  const auto shownWindows = [&] {
    const std::string ids = RunOnDisplay(display.Name(), {"xdotool", "search", "--onlyvisible", "--class", "tovanix"});
    return static_cast<int>(std::count(ids.begin(), ids.end(), '\n'));
  };
  RunOnDisplay(display.Name(), {"xdotool", "windowfocus", "--sync", window});
  const int alone = shownWindows();
  // Logo, the convert and options tabs, the four caption buttons, add: the ninth stop is the list.
  keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Down", "Delete"});
  // Clear, remove, then the format button.
  keys({"Tab", "Tab", "Tab", "Return"});
  EXPECT_GT(shownWindows(), alone) << "Enter on the format button opens the chooser";
  keys({"Escape"});
  EXPECT_EQ(shownWindows(), alone) << "Escape closes the chooser";
  // The closed chooser hands the keyboard back to the window: no window manager runs here.
  keys({"Return"});
  keys({"Tab", "Down", "Return"});
  // Open folder, choose folder, start.
  keys({"Tab", "Tab", "Tab", "Return"});

  const std::string output = Output() + "clip." + title;
  const bool converted = WaitFor([&] { return fs::exists(output); }, kConversionCap);
  ASSERT_TRUE(converted) << "no " << output << "; the screen: " << SaveScreen(display.Name(), "1280x800");
  EXPECT_NE(convert_test::Report(output).find("Duration: 00:00:01"), std::string::npos);
  EXPECT_FALSE(fs::exists(Output() + "removed." + title)) << "the row taken out with Delete is not converted";
  EndProgram();
}

}  // namespace
