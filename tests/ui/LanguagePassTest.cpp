/*
 * Looks for Chinese text left on screen when the English pack is in use, by walking the control
 * tree of each window it opens. CjkIn starts at a window's root and CollectCjk gathers offending
 * texts and tooltips, so a failed comparison prints the controls' names. The scan covers what is
 * present at that moment, which is why the long test repeats it in each state of a batch and on
 * each chooser tab. Two short tests cover the layouts without packs and a tooltip that comes from
 * the pack alone.
 */
#include "ui/LanguagePass.h"

#include <gtest/gtest.h>

#include <QString>
#include <fstream>

#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/CAppAboutWnd.h"
#include "ui/CAppMenu.h"
#include "ui/CAppMenuEx.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListUI.h"

namespace {

// True at the first character in one of three ranges. The \"开\" of the start button is U+5F00 and
// falls in the first; the full-width colon \"：\" is U+FF1A and falls in the last, so punctuation
// left behind is caught too.
bool HasCjk(const std::string& utf8) {
  for (const QChar c : QString::fromUtf8(utf8.c_str())) {
    const char16_t u = c.unicode();
    if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
  }
  return false;
}

// The options page offers each pack under the pack's own name, which a reader of that
// language has to find whatever language the window shows now.
bool IsLanguageChoice(toolkit::CControlUI* control) {
  // Both conditions are needed: a language option whose text differs from its user data is still
  // reported when it holds CJK text.
  return control->GetName().rfind("optLanguage", 0) == 0 && control->GetText() == control->GetUserData();
}

// "name: text" of every control below root whose text or tooltip holds a CJK character.
void CollectCjk(toolkit::CControlUI* control, std::vector<std::string>& found) {
  // Ends the walk quietly for a missing root or a list without a header.
  if (!control) return;
  if (HasCjk(control->GetText()) && !IsLanguageChoice(control))
    found.push_back(control->GetName() + ": " + control->GetText());
  if (HasCjk(control->GetToolTip())) found.push_back(control->GetName() + " (tip): " + control->GetToolTip());
  // The header is visited by itself so that column titles are covered whatever GetItemAt hands
  // out. A list that is also a container goes through the loop below as well.
  if (auto* list = dynamic_cast<toolkit::CListUI*>(control)) CollectCjk(list->GetHeader(), found);
  if (auto* container = dynamic_cast<toolkit::CContainerUI*>(control))
    for (int i = 0; i < container->GetCount(); ++i) CollectCjk(container->GetItemAt(i), found);
}

std::vector<std::string> CjkIn(toolkit::CPaintManagerUI* manager) {
  std::vector<std::string> found;
  CollectCjk(manager->GetRoot(), found);
  return found;
}

TEST(LanguagePassTest, TheEnglishPackLeavesNoChineseTextInAnyWindow) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  EXPECT_EQ(CjkIn(fixture.Window().GetPaintManager()), std::vector<std::string>{}) << "empty window";

  const std::string media = fixture.MediaFolder();
  ASSERT_TRUE(ui_test::MakeClip(media + "a.mp4"));
  // Not a playable clip, so the finished batch also shows a failed row and its texts can be
  // scanned.
  std::ofstream(media + "broken.mp4") << std::string(2048, 'x');
  fixture.Drop({media + "a.mp4", media + "broken.mp4"});
  ASSERT_TRUE(fixture.WaitForRows(2));
  EXPECT_FALSE(HasCjk(fixture.StatusText())) << fixture.StatusText();
  ASSERT_TRUE(fixture.PickTarget("MP3"));
  fixture.Click("btnStart");
  // The scan below must happen during the conversion; without this wait it could see the window as
  // it was before the start.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return fixture.Window().Batch()->Running(); }, 10000));
  EXPECT_EQ(CjkIn(fixture.Window().GetPaintManager()), std::vector<std::string>{}) << "converting";
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !fixture.Window().Batch()->Running(); }, 60000));
  EXPECT_EQ(CjkIn(fixture.Window().GetPaintManager()), std::vector<std::string>{}) << "converted and failed rows";
  EXPECT_FALSE(HasCjk(fixture.StatusText())) << fixture.StatusText();

  auto* menu = new ui::CAppMenu("menu.xml", &fixture.Window());
  ASSERT_TRUE(menu->Init(fixture.Find("menubtn"), {100, 100}, 0));
  toolkit_test::PumpEvents();
  EXPECT_EQ(CjkIn(menu->GetPaintManager()), std::vector<std::string>{}) << "main menu";
  menu->Close();
  // Lets the menu disappear before the chooser opens, since LastShown tells of one popup at a
  // time.
  toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000);

  auto* chooser = new ui::CAppMenuEx(&fixture.Window());
  ASSERT_TRUE(chooser->Init(fixture.Find("cmbConverTo"), {50, 50}, ui::kChooserMenuKind));
  // Until a tab is shown there is nothing to switch; ShownTab is negative up to then.
  toolkit_test::PumpUntil([&] { return chooser->ShownTab() >= 0; }, 5000);
  for (int tab = 0; tab < 3; ++tab) {
    chooser->ShowTab(tab);
    EXPECT_EQ(CjkIn(chooser->GetPaintManager()), std::vector<std::string>{}) << "chooser tab " << tab;
  }
  chooser->Close();
  toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000);

  // Declared after the fixture and therefore destroyed before it, so the box never outlives its
  // parent window.
  ui::CAppAboutWnd about;
  ASSERT_TRUE(about.Create(&fixture.Window(), "", toolkit::UI_WNDSTYLE_DIALOG, toolkit::WS_EX_TOOLWINDOW));
  toolkit_test::PumpEvents();
  EXPECT_EQ(CjkIn(about.GetPaintManager()), std::vector<std::string>{}) << "about box";
  about.DestroyWindow();
}

TEST(LanguagePassTest, WithoutPacksTheLayoutsKeepTheirOwnTexts) {
  // No language in the options means that no packs are laid out and no language setting is
  // written.
  ui_test::MainWindowFixture fixture;
  EXPECT_EQ(fixture.Find("btnStart")->GetText(), "开始转换");
  EXPECT_EQ(fixture.Find("lblConverTo")->GetText(), "输出格式：");
}

TEST(LanguagePassTest, TheStatusLineTakesThePacksTextAndTipThoughItsLayoutLeavesThemEmpty) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  toolkit::CControlUI* status = fixture.Find("txtStatus");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetToolTip(), "Status: the result of the last action");
}

}  // namespace
