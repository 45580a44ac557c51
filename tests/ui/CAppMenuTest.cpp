/*
 * Checks the popup menu at two levels: the functions that compute its place, tried on fixed
 * rectangles without a window, and the real menu opened over a main window and used by mouse,
 * keyboard and accessibility interface. However an item is chosen, the menu closes itself. The
 * tests wait for that through CAppMenu::LastShown() before they look at the effect, so that a
 * choice carried out during closing is not missed.
 */
#include "ui/CAppMenu.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>

#include "app/APPCONFIG.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/MenuPlacement.h"
#include "ui/toolkit/CCheckBoxUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListContainerElementUI.h"

namespace {

TEST(CAppMenuTest, PopupsAreKeptInsideTheWorkAreaOnEverySide) {
  // The area starts at y 30 and not at 0, so a placement that ignores the area's own origin gives
  // wrong results in the cases below.
  const toolkit::UiRect work{0, 30, 1000, 700};
  // A popup keeps its size and moves only as far as it must. Wished at (950, 650) with size 140 x
  // 173 it would end at (1090, 823), so it starts at 1000 - 140 = 860 and 700 - 173 = 527. When it
  // is larger than the area, the left and top edges win and the rest runs over.
  const struct {
    toolkit::UiPoint wish;
    toolkit::UiSize size;
    toolkit::UiRect placed;
  } cases[] = {
      {{100, 100}, {140, 173}, {100, 100, 240, 273}},
      {{950, 650}, {140, 173}, {860, 527, 1000, 700}},   // bottom-right corner
      {{-50, 10}, {140, 173}, {0, 30, 140, 203}},        // above and left of the area
      {{300, -370}, {400, 400}, {300, 30, 700, 430}},    // the chooser opened 400 above a high pointer
      {{10, 10}, {1200, 900}, {0, 30, 1200, 930}},       // larger than the area: starts at its edge
  };
  for (const auto& c : cases) {
    const toolkit::UiRect placed = ui::PlacePopup(c.wish, c.size, work);
    EXPECT_EQ(placed, c.placed) << c.wish.x << "," << c.wish.y << " -> " << placed.ToString();
  }
}

TEST(CAppMenuTest, APopupDropsFromItsAnchorBelowOrAboveWhereThereIsRoom) {
  const toolkit::UiRect work{0, 30, 1000, 700};
  const toolkit::UiSize chooser{416, 416};  // a 400 face in an 8-pixel ring
  // The 8-pixel ring may overlap the anchor, so that the face lines up with it. For the first
  // anchor the left is 100 - 8 = 92 and the top 124 + 2 - 8 = 118, which leaves the face 2 below
  // the button. Above an anchor at 600 the bottom is 600 - 2 + 8 = 606. In the third case there is
  // 376 below against 270 above, so below is taken, and the popup is then pushed up from 318 to
  // 284 to end at 700.
  const struct {
    const char* name;
    toolkit::UiRect anchor;
    toolkit::UiRect placed;
  } cases[] = {
      {"room below", {100, 100, 300, 124}, {92, 118, 508, 534}},
      {"no room below: above", {100, 600, 300, 624}, {92, 190, 508, 606}},
      {"room on neither side: the larger side, kept inside", {100, 300, 300, 324}, {92, 284, 508, 700}},
      {"at the right edge: kept inside", {900, 100, 990, 124}, {584, 118, 1000, 534}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::PlaceAtAnchor(c.anchor, chooser, 8, work), c.placed) << ui::PlaceAtAnchor(c.anchor, chooser, 8, work).ToString();
  }
}

TEST(CAppMenuTest, AMenuOpenedAtEachScreenEdgeStaysInsideAndKeepsItsShadowRing) {
  ui_test::MainWindowFixture fixture;
  const toolkit::UiRect work = toolkit::CWindowWnd::GetWorkArea({0, 0});
  // One point near each corner, two outside the work area and two just inside it. Between them
  // they make the menu run over the left, top, right and bottom edges, so each side has to push it
  // back.
  const toolkit::UiPoint corners[] = {{work.left - 20, work.top - 20},
                                      {work.right - 5, work.top + 10},
                                      {work.left + 5, work.bottom - 5},
                                      {work.right + 50, work.bottom + 50}};
  for (const toolkit::UiPoint& at : corners) {
    auto* menu = new ui::CAppMenu("menu.xml", &fixture.Window());
    ASSERT_TRUE(menu->Init(fixture.Find("menubtn"), at, 0));
    toolkit_test::PumpEvents();
    const toolkit::UiRect rc = menu->GetWindowRect();
    EXPECT_GE(rc.left, work.left);
    EXPECT_GE(rc.top, work.top);
    EXPECT_LE(rc.right, work.right);
    EXPECT_LE(rc.bottom, work.bottom);
    // The width stays the same at every corner: the menu is moved into the area, not squeezed.
    EXPECT_EQ(rc.GetWidth(), 140);
    // The shadow lies exactly under the menu, whose face is inset by the ring.
    ASSERT_NE(menu->GetShadow(), nullptr);
    EXPECT_EQ(menu->GetShadow()->GetWindowRect(), rc);
    EXPECT_TRUE(menu->HasWindowInsetRgn());
    menu->Close();
    // The next round opens a menu of its own, so this one has to be gone before the loop goes on.
    toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000);
  }
}

TEST(CAppMenuTest, TopmostItemTogglesTheWindowAndTheSetting) {
  ui_test::MainWindowFixture fixture;
  auto* menu = new ui::CAppMenu("menu.xml", &fixture.Window());
  ASSERT_TRUE(menu->Init(fixture.Find("menubtn"), {100, 100}, 0));
  toolkit_test::PumpEvents();
  auto* check = dynamic_cast<toolkit::CCheckBoxUI*>(menu->GetPaintManager()->FindControl("checkTopmost"));
  ASSERT_NE(check, nullptr);
  EXPECT_FALSE(check->GetCheck());
  // The layout has to be finished before the click point is computed, or the centre could be taken
  // from a position the item does not have yet.
  menu->GetPaintManager()->UpdateLayout();
  const toolkit::UiPoint at = toolkit_test::Centre(check);
  // Move, press and release are sent to the same point, as a real click would arrive, so the press
  // and the release belong to the same item.
  menu->HandleMessage(toolkit::WM_MOUSEMOVE, 0, toolkit::MakePointParam(at.x, at.y));
  menu->HandleMessage(toolkit::WM_LBUTTONDOWN, 0, toolkit::MakePointParam(at.x, at.y));
  menu->HandleMessage(toolkit::WM_LBUTTONUP, 0, toolkit::MakePointParam(at.x, at.y));
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000)) << "the menu closes";
  EXPECT_TRUE(fixture.Window().IsTopmost());
  EXPECT_EQ(app::Settings().topmost.intValue, 1);
}

// The arrows walk the menu's items, over the separators and around its ends; Enter
// chooses the one reached, as a click on it would.
TEST(CAppMenuTest, ArrowsWalkTheItemsAndEnterChoosesOne) {
  ui_test::MainWindowFixture fixture;
  auto* menu = new ui::CAppMenu("menu.xml", &fixture.Window());
  ASSERT_TRUE(menu->Init(fixture.Find("menubtn"), {100, 100}, 0));
  toolkit_test::PumpEvents();
  toolkit::CPaintManagerUI& pm = *menu->GetPaintManager();
  // Collects every hot row and not just the first, so comparing with a list of one name also fails
  // when the row left behind is still hot.
  const auto hotItems = [&] {
    std::vector<std::string> names;
    for (const char* name : {"menuSetting", "menuTopmost", "menuSkipExisting", "menuRetryFailed",
                             "menuCheckUpdate", "menuViewHome",
                             "menuEmailme", "menuExit", "menuAbout"}) {
      auto* row = dynamic_cast<toolkit::CListContainerElementUI*>(pm.FindControl(name));
      if (row && row->IsHot()) names.push_back(name);
    }
    return names;
  };
  // Down from menuRetryFailed reaches menuCheckUpdate in one key, although a separator lies
  // between them. End jumps to menuAbout, from where Down wraps to menuSetting and Up wraps back
  // again. The last step must end on menuTopmost, because that is the item Enter chooses below.
  const struct {
    int key;
    const char* hot;
  } steps[] = {
      {Qt::Key_Down, "menuSetting"}, {Qt::Key_Down, "menuTopmost"}, {Qt::Key_Down, "menuSkipExisting"},
      {Qt::Key_Down, "menuRetryFailed"}, {Qt::Key_Down, "menuCheckUpdate"}, {Qt::Key_Up, "menuRetryFailed"},
      {Qt::Key_Up, "menuSkipExisting"}, {Qt::Key_Up, "menuTopmost"}, {Qt::Key_End, "menuAbout"},
      {Qt::Key_Down, "menuSetting"},
      {Qt::Key_Up, "menuAbout"},     {Qt::Key_Up, "menuExit"},      {Qt::Key_Home, "menuSetting"},
      {Qt::Key_Down, "menuTopmost"},
  };
  for (const auto& step : steps) {
    toolkit_test::SendKey(menu->GetHWND(), step.key);
    EXPECT_EQ(hotItems(), std::vector<std::string>{step.hot});
  }
  toolkit_test::SendKey(menu->GetHWND(), Qt::Key_Return);
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000)) << "the menu closes";
  EXPECT_TRUE(fixture.Window().IsTopmost());
  EXPECT_EQ(app::Settings().topmost.intValue, 1);
}

// A screen reader meets the menu as a popup menu of named items, the rules between them
// as separators, "keep on top" as a checkable item, and presses an item as a click would.
TEST(CAppMenuTest, AScreenReaderReadsAndPressesTheItems) {
  ui_test::MainWindowFixture fixture({.language = "English"});
  auto* menu = new ui::CAppMenu("menu.xml", &fixture.Window());
  ASSERT_TRUE(menu->Init(fixture.Find("menubtn"), {100, 100}, 0));
  toolkit_test::PumpEvents();
  menu->GetPaintManager()->UpdateLayout();
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(menu->GetHWND());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::PopupMenu);
  // The menu's window exposes a single child, the list, and the items are the children of that
  // list.
  ASSERT_EQ(window->childCount(), 1);
  QAccessibleInterface* items = window->child(0);
  std::vector<std::pair<QAccessible::Role, std::string>> seen;
  for (int i = 0; i < items->childCount(); ++i)
    seen.emplace_back(items->child(i)->role(), items->child(i)->text(QAccessible::Name).toStdString());
  // Role and name are compared as pairs, so each separator is checked at its place with an empty
  // name. The exit item's name includes its shortcut, Ctrl+Q.
  const std::vector<std::pair<QAccessible::Role, std::string>> expected = {
      {QAccessible::MenuItem, "Options"},   {QAccessible::MenuItem, "Keep on top"},
      {QAccessible::MenuItem, "Skip existing"},
      {QAccessible::MenuItem, "Retry failed files"},
      {QAccessible::Separator, ""},         {QAccessible::MenuItem, "Updates"},
      {QAccessible::MenuItem, "Home page"}, {QAccessible::MenuItem, "Feedback"},
      {QAccessible::Separator, ""},         {QAccessible::MenuItem, "Exit (Ctrl+Q)"},
      {QAccessible::Separator, ""},         {QAccessible::MenuItem, "About"},
  };
  EXPECT_EQ(seen, expected);
  // Index 1 relies on the order compared just above, where "Keep on top" is second.
  QAccessibleInterface* topmost = items->child(1);
  EXPECT_TRUE(topmost->state().checkable);
  EXPECT_FALSE(topmost->state().checked);
  ASSERT_NE(topmost->actionInterface(), nullptr);
  // The press goes through the accessibility action and not through a mouse message, yet it has to
  // close the menu and switch the window just the same.
  topmost->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, 2000)) << "the menu closes";
  EXPECT_TRUE(fixture.Window().IsTopmost());
}

}  // namespace
