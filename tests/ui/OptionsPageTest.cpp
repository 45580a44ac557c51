#include "ui/OptionsPage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "app/APPCONFIG.h"
#include "app/CAppMainApp.h"
#include "app/LanguagePacks.h"
#include "platform/CodePage.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/TrayIcon.h"
#include "ui/toolkit/AccessibleBridge.h"
#include "ui/toolkit/CCheckBoxUI.h"
#include "ui/toolkit/COptionUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace {

// The settings as the next start reads them: a settings object of its own on the same file.
app::APPCONFIG& FreshSettings() {
  static std::unique_ptr<app::APPCONFIG> fresh;
  fresh = std::make_unique<app::APPCONFIG>(app::kRegistryRoot, app::CurrentApp()->ApplicationName());
  fresh->LoadSettings();
  return *fresh;
}

// Shown with every container around it: a page out of sight hides what it holds.
bool Shown(ui_test::MainWindowFixture& fixture, const std::string& name) {
  toolkit::CControlUI* control = fixture.Find(name);
  for (toolkit::CControlUI* up = control; up; up = up->GetParent())
    if (!up->IsVisible()) return false;
  return control != nullptr;
}

// The page is open when its controls show and the convert page's do not.
bool PageOpen(ui_test::MainWindowFixture& fixture) {
  return fixture.Window().Options()->IsShown() && Shown(fixture, "lblSettingTitle") && !Shown(fixture, "btnStart");
}

// Plays the user at the next folder picker: picks the folder.
class FolderPicker {
 public:
  explicit FolderPicker(std::string folder) : folder_(std::move(folder)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer_.stop();
      dialog->setDirectory(QString::fromStdString(folder_));
      dialog->selectFile(QString::fromStdString(folder_));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    timer_.start(10);
  }

 private:
  std::string folder_;
  QTimer timer_;
};

TEST(OptionsPageTest, TheMenusAndTheTabOpenThePageAndEscapeAndDoneLeaveIt) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  ASSERT_TRUE(Shown(fixture, "btnStart"));
  ASSERT_FALSE(fixture.Window().Options()->IsShown());
  struct Way {
    const char* name;
    std::function<void()> open;
    std::function<void()> leave;
  } ways[] = {
      {"main menu entry, then Escape",
       [&] {
         toolkit::CControlUI entry;
         entry.SetName("menuSetting");
         toolkit::TNotifyUI msg;
         msg.sType = "menuitem";
         msg.pSender = &entry;
         fixture.Window().Notify(msg);
       },
       [&] { fixture.Key(Qt::Key_Escape); }},
      {"tray menu entry, then Done",
       [&] { fixture.Window().Tray()->Menu()->findChild<QAction*>("menuSetting")->trigger(); },
       [&] { fixture.Click("btnSettingDone"); }},
      {"the page's tab, then the convert tab", [&] { fixture.Click("pageSetting"); },
       [&] { fixture.Click("pageConvert"); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    way.open();
    toolkit_test::PumpEvents();
    EXPECT_TRUE(PageOpen(fixture));
    EXPECT_TRUE(dynamic_cast<toolkit::COptionUI*>(fixture.Find("pageSetting"))->IsSelected());
    way.leave();
    toolkit_test::PumpEvents();
    EXPECT_FALSE(fixture.Window().Options()->IsShown());
    EXPECT_TRUE(Shown(fixture, "btnStart"));
    EXPECT_TRUE(dynamic_cast<toolkit::COptionUI*>(fixture.Find("pageConvert"))->IsSelected());
    // The keyboard is never left on a control that went out of sight.
    const std::string focus = fixture.FocusName();
    if (!focus.empty()) EXPECT_TRUE(Shown(fixture, focus)) << focus;
  }
  // Escape on the convert page still does nothing.
  fixture.Key(Qt::Key_Escape);
  EXPECT_TRUE(fixture.Window().IsWindowVisible());
  EXPECT_TRUE(Shown(fixture, "btnStart"));
}

// Each control writes its setting at once, as the next start reads it back.
TEST(OptionsPageTest, EachChoiceIsStoredAtOnce) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  fixture.Window().ShowOptions();
  struct Case {
    const char* control;
    const char* key;
    std::string text;  // a text setting's stored value
    int number;        // an integer setting's
  } cases[] = {
      {"optPriorityNormal", "priority", "normal", 0}, {"optPriorityIdle", "priority", "idle", 0},
      {"optPriorityLow", "priority", "low", 0},       {"optAfterSuspend", "afterbatch", "suspend", 0},
      {"optAfterPowerOff", "afterbatch", "poweroff", 0}, {"optAfterNothing", "afterbatch", "nothing", 0},
      {"chkSkipExisting", "skipexisting", "", 1},     {"chkSkipExisting", "skipexisting", "", 0},
      {"chkKeepFolders", "keepfolders", "", 1},       {"chkKeepFolders", "keepfolders", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.key);
    fixture.Click(c.control);
    app::APPCONFIG& stored = FreshSettings();
    if (c.text.empty()) EXPECT_EQ(stored.Store().ReadInt(c.key, -1), c.number);
    else EXPECT_EQ(stored.Store().ReadText(c.key), c.text);
  }
  // A choice per pack found, each under the pack's own name; picking one stores it.
  std::vector<std::string> offered;
  for (int index = 1; toolkit::CControlUI* choice = fixture.Find("optLanguage" + std::to_string(index)); ++index)
    offered.push_back(choice->GetText());
  EXPECT_EQ(offered, app::LanguageNames());
  ASSERT_EQ(offered.size(), 3u);
  const std::string simplified = platform::Utf8ToAnsi("简体中文");
  for (int index = 1; index <= 3; ++index) {
    auto* choice = dynamic_cast<toolkit::COptionUI*>(fixture.Find("optLanguage" + std::to_string(index)));
    EXPECT_EQ(choice->IsSelected(), choice->GetText() == "English") << choice->GetText();
    if (choice->GetText() == simplified) fixture.Click(choice);
  }
  EXPECT_EQ(FreshSettings().language.textValue, simplified);
}

// What is stored before the page opens is what it shows, unknown texts as their defaults.
TEST(OptionsPageTest, ThePageShowsTheStoredValues) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  app::APPCONFIG& settings = app::Settings();
  settings.SetTextAndSave(settings.priority, "turbo");
  settings.SetTextAndSave(settings.afterbatch, "poweroff");
  settings.skipexisting.intValue = 1;
  settings.maxthread.intValue = 2;
  fixture.Window().ShowOptions();
  auto selected = [&](const char* name) { return dynamic_cast<toolkit::COptionUI*>(fixture.Find(name))->IsSelected(); };
  EXPECT_TRUE(selected("optPriorityLow"));
  EXPECT_FALSE(selected("optPriorityNormal"));
  EXPECT_TRUE(selected("optAfterPowerOff"));
  EXPECT_TRUE(selected("chkSkipExisting"));
  EXPECT_FALSE(selected("chkKeepFolders"));
  EXPECT_EQ(fixture.Find("lblThreadCount")->GetText(), "2");
}

TEST(OptionsPageTest, ConversionsAtATimeStayWithinOneAndFourPerCore) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  const int most = app::MostConversionsAtATime();
  ASSERT_GE(most, 4);
  struct Case {
    int stored;
    const char* button;
    int presses;
    int expected;
  } cases[] = {
      {3, "btnThreadsMore", 1, 4},          {3, "btnThreadsLess", 2, 1},
      {1, "btnThreadsLess", 1, 1},          {most - 1, "btnThreadsMore", 3, most},
      {0, "btnThreadsMore", 1, 2},  // a stored 0 shows as 1, and goes on from there
  };
  app::APPCONFIG& settings = app::Settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + c.button + " x" + std::to_string(c.presses));
    settings.maxthread.intValue = c.stored;
    settings.Save(settings.maxthread);
    fixture.Window().ShowOptions();
    for (int press = 0; press < c.presses; ++press) fixture.Click(c.button);
    EXPECT_EQ(fixture.Find("lblThreadCount")->GetText(), std::to_string(c.expected));
    EXPECT_EQ(FreshSettings().maxthread.intValue, c.expected);
    fixture.Window().Options()->Leave();
  }
  EXPECT_EQ(fixture.Find("lblThreadRange")->GetText(), "(1 - " + std::to_string(most) + ")");
}

// A folder picked on either page shows on both and is the one stored.
TEST(OptionsPageTest, TheOutputFolderIsTheSameOnBothPages) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  fixture.Window().ShowOptions();
  EXPECT_EQ(fixture.Find("edtSettingSavePath")->GetText(), fixture.OutputFolder());
  struct Case {
    const char* button;
    bool onOptionsPage;
    std::string folder;
  } cases[] = {
      {"btnSettingSelSavePath", true, fixture.Folder() + "from options"},
      {"btnSelSavePath", false, fixture.Folder() + "from convert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    std::filesystem::create_directories(c.folder);
    if (c.onOptionsPage) fixture.Window().ShowOptions();
    else fixture.Window().Options()->Leave();
    FolderPicker picker(c.folder);
    fixture.Click(c.button);
    const std::string expected = c.folder + "/";
    EXPECT_EQ(fixture.Find("edtSavePath")->GetText(), expected);
    EXPECT_EQ(fixture.Find("edtSettingSavePath")->GetText(), expected);
    EXPECT_EQ(FreshSettings().savepath.textValue, expected);
  }
  // The folder button stays inside the field's right end, as on the convert page.
  fixture.Window().ShowOptions();
  fixture.Window().GetPaintManager()->UpdateLayout();
  const toolkit::UiRect field = fixture.Find("edtSettingSavePath")->GetPos();
  const toolkit::UiRect button = fixture.Find("btnSettingSelSavePath")->GetPos();
  EXPECT_EQ(button.right, field.right - 4);
  EXPECT_GE(button.top, field.top);
  EXPECT_LE(button.bottom, field.bottom);
}

// Everything on the page can be reached, named and changed with the keyboard alone.
TEST(OptionsPageTest, KeyboardOnly) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  fixture.Key(Qt::Key_Tab);
  fixture.Window().ShowOptions();
  EXPECT_EQ(fixture.FocusName(), "btnThreadsLess");

  // Tab walks the page in layout order; nothing of the hidden convert page is a stop.
  std::vector<std::string> page;
  for (toolkit::CControlUI* stop : fixture.Window().GetPaintManager()->GetFocusOrder()) {
    const std::string name = stop->GetName();
    if (name == "btnThreadsLess" || !page.empty()) page.push_back(name);
    EXPECT_FALSE(name == "btnStart" || name == "btnAddFile" || name == "btnSelSavePath") << name;
    // A screen reader has a name for every stop.
    EXPECT_FALSE(toolkit::AccessibleBridge::NameOf(stop).empty()) << name;
  }
  const std::vector<std::string> expected = {
      "btnThreadsLess",  "btnThreadsMore",   "btnSettingOpenSavePath", "btnSettingSelSavePath", "optLanguage1",
      "optLanguage2",    "optLanguage3",     "optPriorityNormal",      "optPriorityLow",        "optPriorityIdle",
      "chkSkipExisting", "chkKeepFolders",   "optAfterNothing",        "optAfterSuspend",       "optAfterPowerOff",
      "btnSettingDone",  "btnCheckUpdate"};
  EXPECT_EQ(page, expected);

  app::APPCONFIG& settings = app::Settings();
  const int before = settings.maxthread.intValue;
  fixture.Key(Qt::Key_Tab);
  ASSERT_EQ(fixture.FocusName(), "btnThreadsMore");
  fixture.Key(Qt::Key_Space);
  EXPECT_EQ(FreshSettings().maxthread.intValue, before + 1);

  while (fixture.FocusName() != "optPriorityLow") fixture.Key(Qt::Key_Tab);
  fixture.Key(Qt::Key_Right);
  EXPECT_EQ(fixture.FocusName(), "optPriorityIdle");
  EXPECT_EQ(FreshSettings().priority.textValue, "idle");

  while (fixture.FocusName() != "chkKeepFolders") fixture.Key(Qt::Key_Tab);
  fixture.Key(Qt::Key_Space);
  EXPECT_EQ(FreshSettings().keepfolders.intValue, 1);

  while (fixture.FocusName() != "optAfterNothing") fixture.Key(Qt::Key_Tab);
  fixture.Key(Qt::Key_Left);
  EXPECT_EQ(FreshSettings().afterbatch.textValue, "poweroff");

  fixture.Key(Qt::Key_Escape);
  EXPECT_TRUE(Shown(fixture, "btnStart"));
  EXPECT_EQ(fixture.FocusName(), "pageConvert");
  // From the convert page's tab, the arrow brings the options back.
  fixture.Key(Qt::Key_Right);
  EXPECT_TRUE(PageOpen(fixture));
}

}  // namespace
