// Lists: where rows lie after inserts and removals, scrolling, hitting and painting a row
// far down a long list, scrolling a just-inserted row into view, and the hot row under the
// pointer while it crosses the rows' own buttons or rows go away beneath it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <functional>

#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CScrollBarUI.h"

using namespace toolkit;
using toolkit_test::Centre;
using toolkit_test::FixtureWindow;
using Strings = std::vector<std::string>;

namespace {

constexpr uint32_t kHot = 0xFF00FF00u;
constexpr uint32_t kSelected = 0xFF0000FFu;
constexpr uint32_t kListBack = 0xFFFFFFFFu;
constexpr int kRowHeight = 30;

// The list fills a 300x200 window; its vertical scroll bar is 16 wide.
const char* kListLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,200">
  <VerticalLayout>
    <List name="list" header="hidden" vscrollbar="true" bkcolor="#FFFFFFFF"
          itemhotbkcolor="#FF00FF00" itemselectedbkcolor="#FF0000FF"/>
  </VerticalLayout>
</Window>)";

// A row like the job rows: a label over most of it and a button at its right end.
CListContainerElementUI* MakeRow(const std::string& name) {
  auto* row = new CListContainerElementUI();
  row->SetName(name);
  auto* label = new CLabelUI();
  label->SetName(name + ".label");
  label->SetText(name);
  label->SetToolTip("tip " + name);
  auto* button = new CButtonUI();
  button->SetName(name + ".button");
  button->SetFixedWidth(40);
  row->Add(label);
  row->Add(button);
  return row;
}

class CListUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit_test::WriteFile(folder.File("list.xml"), kListLayout);
    ASSERT_TRUE(window.CreateAt(0, 0));
    list = static_cast<CListUI*>(window.Find("list"));
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override { window.DestroyWindow(); }

  void Append(int count, int height = kRowHeight) {
    const int first = list->GetCount();
    for (int i = first; i < first + count; ++i) list->InsertItem(list->GetCount(), MakeRow("r" + std::to_string(i)), height);
  }
  // Lets the posted layout run, as the event loop does after a change.
  void Settle() {
    toolkit_test::PumpEvents();
    window.GetPaintManager()->UpdateLayout();
  }
  CControlUI* Row(int index) { return list->GetItemAt(index); }
  std::string HotRowName() {
    CControlUI* row = window.GetPaintManager()->GetHotRow();
    return row ? row->GetName() : "";
  }
  void MoveTo(UiPoint p) { window.HandleMessage(WM_MOUSEMOVE, 0, MakePointParam(p.x, p.y)); }
  UiRect BodyArea() {
    UiRect area = list->GetList()->GetPos();
    CScrollBarUI* bar = list->GetList()->GetVerticalScrollBar();
    if (bar && bar->IsVisible()) area.right -= bar->GetThickness();
    return area;
  }
  // The window as it paints now, into an image.
  QImage Painted() {
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(0);
    QPainter painter(&image);
    window.GetPaintManager()->Paint(painter, {0, 0, 300, 200});
    painter.end();
    return image;
  }

  testing_support::TestFolder folder;
  FixtureWindow window{folder.Path(), "list.xml"};
  CListUI* list = nullptr;
};

struct EditCase {
  const char* what;
  std::function<void(CListUI*)> edit;
  Strings order;
};

TEST_F(CListUITest, RowsLieByTheirHeightsAndIndexesAfterInsertsAndRemovals) {
  const EditCase table[] = {
      {"rows appended one after another", [](CListUI*) {}, {"r0", "r1", "r2", "r3", "r4"}},
      {"a row inserted at the top pushes the others down",
       [](CListUI* l) { l->InsertItem(0, MakeRow("new"), kRowHeight); },
       {"new", "r0", "r1", "r2", "r3", "r4"}},
      {"a row inserted in the middle",
       [](CListUI* l) { l->InsertItem(2, MakeRow("new"), kRowHeight); },
       {"r0", "r1", "new", "r2", "r3", "r4"}},
      {"removals close the gaps", [](CListUI* l) { l->RemoveAt(1); l->RemoveAt(2); }, {"r0", "r2", "r4"}},
      {"removing from the top renumbers the rest", [](CListUI* l) { l->RemoveAt(0); l->RemoveAt(0); },
       {"r2", "r3", "r4"}},
      {"insert and remove in one turn",
       [](CListUI* l) {
         l->RemoveAt(4);
         l->InsertItem(0, MakeRow("new"), kRowHeight);
         l->Remove(l->GetItemAt(2));
       },
       {"new", "r0", "r2", "r3"}},
  };
  for (const EditCase& c : table) {
    SCOPED_TRACE(c.what);
    list->RemoveAll();
    Append(5);
    Settle();
    c.edit(list);
    Settle();
    ASSERT_EQ(list->GetCount(), static_cast<int>(c.order.size()));
    for (int i = 0; i < list->GetCount(); ++i) {
      CControlUI* row = Row(i);
      EXPECT_EQ(row->GetName(), c.order[static_cast<size_t>(i)]);
      EXPECT_EQ(dynamic_cast<IListItemUI*>(row)->GetIndex(), i) << row->GetName();
      EXPECT_EQ(row->GetPos(), (UiRect{0, i * kRowHeight, 300, (i + 1) * kRowHeight})) << row->GetName();
    }
  }
}

TEST_F(CListUITest, HiddenRowTakesNoRoomAndTheRowsBelowMoveUp) {
  Append(4);
  Settle();
  Row(1)->SetVisible(false);
  Settle();
  EXPECT_EQ(Row(0)->GetPos().top, 0);
  EXPECT_EQ(Row(2)->GetPos().top, kRowHeight);
  EXPECT_EQ(Row(3)->GetPos().top, 2 * kRowHeight);
  EXPECT_EQ(window.GetPaintManager()->FindControl(UiPoint{5, kRowHeight + 5})->GetParent(), Row(2));
  Row(1)->SetVisible(true);
  Settle();
  EXPECT_EQ(Row(3)->GetPos().top, 3 * kRowHeight);
}

TEST_F(CListUITest, RowFarDownIsPlacedHitPaintedAndClickedAfterScrolling) {
  constexpr int kRows = 3000;
  Append(kRows);
  Settle();
  ASSERT_EQ(list->GetScrollRange().cy, kRows * kRowHeight - 200);

  list->SetScrollPos({0, 2500 * kRowHeight});
  Settle();
  const int width = 300 - list->GetList()->GetVerticalScrollBar()->GetThickness();
  EXPECT_EQ(Row(2500)->GetPos(), (UiRect{0, 0, width, kRowHeight}));
  EXPECT_EQ(Row(2501)->GetPos(), (UiRect{0, kRowHeight, width, 2 * kRowHeight}));
  // The list knows where rows far off screen lie, without laying them out.
  EXPECT_EQ(list->GetList()->GetRowRect(10), (UiRect{0, (10 - 2500) * kRowHeight, width, (11 - 2500) * kRowHeight}));
  EXPECT_EQ(list->GetList()->GetRowRect(kRows - 1).top, (kRows - 1 - 2500) * kRowHeight);
  // A row that left the view does not stay where rows now show.
  EXPECT_FALSE(Row(0)->GetPos().Intersects(list->GetList()->GetPos()));
  // A row in view is laid out inside: its button at its right end.
  auto* row = static_cast<CListContainerElementUI*>(Row(2501));
  EXPECT_EQ(row->FindSubControl("r2501.button")->GetPos(), (UiRect{width - 40, kRowHeight, width, 2 * kRowHeight}));

  EXPECT_EQ(window.GetPaintManager()->FindControl(UiPoint{10, 5})->GetName(), "r2500.label");
  EXPECT_EQ(window.GetPaintManager()->FindControl(UiPoint{width - 5, kRowHeight + 5})->GetName(), "r2501.button");
  window.Click(10, kRowHeight + 5);
  EXPECT_EQ(window.Types(), (Strings{"itemclick:r2501", "itemselect:list"}));
  EXPECT_EQ(window.notifications.back().wParam, 2501);
  EXPECT_EQ(list->GetCurSel(), 2501);

  // What is painted is the rows now in view: the selected one blue, its neighbours not.
  window.HandleMessage(WM_MOUSELEAVE, 0, 0);
  const QImage image = Painted();
  EXPECT_EQ(image.pixel(5, kRowHeight + 2), kSelected);
  EXPECT_EQ(image.pixel(5, 2), kListBack);
  EXPECT_EQ(image.pixel(5, 2 * kRowHeight + 2), kListBack);

  // A wheel notch down moves three lines, and the rows follow.
  const int before = list->GetScrollPos().cy;
  const UiRect screen = window.GetWindowRect();
  window.HandleMessage(WM_MOUSEWHEEL, -120, MakePointParam(screen.left + 50, screen.top + 50));
  const int moved = list->GetScrollPos().cy - before;
  EXPECT_EQ(moved, 3 * list->GetList()->GetScrollStepSize());
  const int top = 5 * kRowHeight - moved;
  ASSERT_GT(top, 0);
  EXPECT_EQ(Row(2505)->GetPos().top, top);
  CControlUI* hit = window.GetPaintManager()->FindControl(UiPoint{10, top + 1});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetParent(), Row(2505));
}

TEST_F(CListUITest, ShrinkingBelowTheScrollPositionPullsTheRowsBackIntoView) {
  Append(20);
  Settle();
  list->EndDown();
  ASSERT_EQ(list->GetScrollPos().cy, 20 * kRowHeight - 200);
  // Down to 8 rows (240 high): the scroll position can only be 40 now.
  for (int i = 0; i < 12; ++i) list->RemoveAt(list->GetCount() - 1);
  Settle();
  EXPECT_EQ(list->GetScrollPos().cy, 40);
  EXPECT_EQ(Row(7)->GetPos().bottom, 200);
  EXPECT_EQ(list->GetList()->GetRowRect(0).top, -40);
  // Down to 5: everything fits, the bar goes and the rows take the full width again.
  for (int i = 0; i < 3; ++i) list->RemoveAt(list->GetCount() - 1);
  Settle();
  EXPECT_EQ(list->GetScrollPos().cy, 0);
  EXPECT_FALSE(list->GetList()->GetVerticalScrollBar()->IsVisible());
  EXPECT_EQ(Row(0)->GetPos(), (UiRect{0, 0, 300, kRowHeight}));
}

TEST_F(CListUITest, RowsOfMixedHeightsAndHiddenRowsAreHitWhereTheyLie) {
  // Heights 20 and 40 by turns, every fifth row hidden: the list cannot place rows by
  // multiplying, and a hit test that bisects must still land on the right one.
  for (int i = 0; i < 400; ++i) {
    list->InsertItem(i, MakeRow("r" + std::to_string(i)), i % 2 == 0 ? 20 : 40);
    if (i % 5 == 4) Row(i)->SetVisible(false);
  }
  Settle();
  list->SetScrollPos({0, 4321});
  Settle();
  int top = -4321;
  std::vector<std::pair<int, int>> expected;  // row top, index
  for (int i = 0; i < 400; ++i) {
    if (i % 5 == 4) continue;
    expected.emplace_back(top, i);
    top += i % 2 == 0 ? 20 : 40;
  }
  int checked = 0;
  for (int y = 0; y < 200; y += 3) {
    int index = -1;
    for (const auto& [rowTop, i] : expected)
      if (rowTop <= y) index = i;
    CControlUI* hit = window.GetPaintManager()->FindControl(UiPoint{10, y});
    ASSERT_NE(hit, nullptr) << "y " << y;
    EXPECT_EQ(hit->GetParent(), Row(index)) << "y " << y << " hit " << hit->GetName();
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

TEST_F(CListUITest, RowSelectedRightAfterItsInsertScrollsIntoView) {
  struct Situation {
    const char* what;
    bool listShownLate;
  };
  for (const Situation s : {Situation{"the list was laid out before", false},
                            Situation{"the list is shown together with its first rows", true}}) {
    SCOPED_TRACE(s.what);
    list->RemoveAll();
    if (s.listShownLate) {
      list->SetVisible(false);
      Settle();
      list->SetVisible(true);
    } else {
      Append(3);
      Settle();
    }
    // As the window adds a job: insert, select, and only then does the event loop turn.
    Append(40);
    list->SelectItem(list->GetCount() - 1);
    Settle();
    const UiRect area = BodyArea();
    const UiRect rc = Row(list->GetCount() - 1)->GetPos();
    EXPECT_GE(rc.top, area.top) << rc.ToString() << " in " << area.ToString();
    EXPECT_LE(rc.bottom, area.bottom) << rc.ToString() << " in " << area.ToString();
    EXPECT_GT(list->GetScrollPos().cy, 0);
  }
}

TEST_F(CListUITest, HotRowFollowsThePointerAcrossTheRowsOwnButtons) {
  Append(4);
  Settle();
  struct Step {
    const char* target;  // control the pointer moves onto; "" leaves the window
    const char* hotRow;
  };
  const Step steps[] = {
      {"r0.label", "r0"},
      {"r0.button", "r0"},   // onto a control of the same row: still hot
      {"r1.button", "r1"},   // from one row's button straight onto another's
      {"r2.label", "r2"},    // from a button into another row
      {"r3.button", "r3"},
      {"", ""},              // out of the window
      {"r1.button", "r1"},   // entering a row through its button
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.target);
    if (*step.target) MoveTo(Centre(window.Find(step.target)));
    else window.HandleMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(HotRowName(), step.hotRow);
    for (int i = 0; i < 4; ++i) {
      auto* row = static_cast<CListContainerElementUI*>(Row(i));
      EXPECT_EQ(row->IsHot(), row->GetName() == step.hotRow) << row->GetName();
    }
  }
}

TEST_F(CListUITest, WheelUnderARestingPointerMakesTheRowNowBeneathItHot) {
  Append(40);
  Settle();
  const UiPoint p = Centre(window.Find("r1.label"));
  MoveTo(p);
  ASSERT_EQ(HotRowName(), "r1");
  const UiRect screen = window.GetWindowRect();
  window.HandleMessage(WM_MOUSEWHEEL, -120, MakePointParam(screen.left + p.x, screen.top + p.y));
  ASSERT_GT(list->GetScrollPos().cy, 0);
  CControlUI* beneath = window.GetPaintManager()->FindControl(p)->GetParent();
  ASSERT_NE(beneath, Row(1));
  EXPECT_EQ(window.GetPaintManager()->GetHotRow(), beneath);
  EXPECT_TRUE(static_cast<CListContainerElementUI*>(beneath)->IsHot());
  EXPECT_FALSE(static_cast<CListContainerElementUI*>(Row(1))->IsHot());
}

TEST_F(CListUITest, RemovingTheRowUnderThePointerLeavesNoStaleHotStateOrTooltip) {
  Append(4);
  Settle();
  const UiPoint p = Centre(window.Find("r1.label"));
  MoveTo(p);
  ASSERT_EQ(HotRowName(), "r1");
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("tip r1"));

  list->RemoveAt(1);
  EXPECT_EQ(HotRowName(), "");
  EXPECT_EQ(window.GetPaintManager()->GetHotControl(), nullptr);
  // The row that moved up under the resting pointer becomes hot, tooltip and all.
  Settle();
  EXPECT_EQ(HotRowName(), "r2");
  EXPECT_EQ(window.GetPaintManager()->GetHotControl(), window.Find("r2.label"));
  EXPECT_TRUE(static_cast<CListContainerElementUI*>(window.Find("r2"))->IsHot());
  ASSERT_TRUE(toolkit_test::PumpUntil([] { return QToolTip::isVisible() && QToolTip::text() == "tip r2"; }));
  // Removing a row elsewhere leaves the hot row alone; once the pointer has left the
  // window, a removal under its last place makes nothing hot.
  list->RemoveAt(2);
  EXPECT_EQ(HotRowName(), "r2");
  window.HandleMessage(WM_MOUSELEAVE, 0, 0);
  list->RemoveAt(1);
  Settle();
  EXPECT_EQ(HotRowName(), "");
  EXPECT_EQ(window.GetPaintManager()->GetHotControl(), nullptr);
  QToolTip::hideText();
}

}  // namespace

namespace {

// The format chooser: a popup window clipped inside its shadow ring, holding lists.
const char* kPopupLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="200,160">
  <VerticalLayout bkcolor="#FFFFFFFF" inset="8,8,8,8">
    <List name="list" header="hidden" vscrollbar="true" itemselectedbkcolor="#FF0000FF"/>
  </VerticalLayout>
</Window>)";

TEST(CListUIPopup, ClickingARowOfAListInAPopupSelectsIt) {
  testing_support::TestFolder folder;
  toolkit_test::WriteFile(folder.File("popup.xml"), kPopupLayout);
  FixtureWindow popup(folder.Path(), "popup.xml");
  ASSERT_TRUE(popup.Create(nullptr, "popup", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 40, 40, 200, 160));
  popup.SetWindowInsetRgn(8, 3, 3);
  auto* list = static_cast<CListUI*>(popup.Find("list"));
  for (int i = 0; i < 12; ++i) list->InsertItem(i, MakeRow("c" + std::to_string(i)), 32);
  list->SelectItem(0);
  toolkit_test::PumpEvents();
  popup.GetPaintManager()->UpdateLayout();
  popup.notifications.clear();

  // Through the widget, as the platform delivers it.
  QWidget* widget = popup.GetHWND();
  const UiPoint p = Centre(popup.Find("c2.label"));
  const QPointF local(p.x, p.y);
  QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QMouseEvent press(QEvent::MouseButtonPress, local, widget->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, local, widget->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &move);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
  EXPECT_EQ(popup.Types(), (Strings{"itemclick:c2", "itemselect:list"}));
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_TRUE(dynamic_cast<IListItemUI*>(list->GetItemAt(2))->IsSelected());
  EXPECT_FALSE(dynamic_cast<IListItemUI*>(list->GetItemAt(0))->IsSelected());
  popup.DestroyWindow();
}

}  // namespace

namespace {

// A step of the selection table: a press on a row's label (with Ctrl or Shift) or a key.
struct SelectionStep {
  enum Kind { kClick, kKey } kind;
  int value;     // row index or virtual key
  int keyState;  // MK_SHIFT, MK_CONTROL
};

SelectionStep ClickRow(int row, int keyState = 0) { return {SelectionStep::kClick, row, keyState}; }
SelectionStep Key(int key, int keyState = 0) { return {SelectionStep::kKey, key, keyState}; }

}  // namespace

// Selecting with the mouse and the keys in a multiselect list of 20 rows, 6 to a page.
TEST_F(CListUITest, ClicksAndKeysSelectOneRowOrSeveral) {
  list->SetMultiSelect(true);
  Append(20);
  Settle();
  struct Case {
    const char* name;
    std::vector<SelectionStep> steps;
    std::vector<int> selected;
    int current;
  };
  const Case cases[] = {
      {"click selects one", {ClickRow(2), ClickRow(4)}, {4}, 4},
      {"ctrl+click adds and takes away", {ClickRow(1), ClickRow(3, MK_CONTROL), ClickRow(5, MK_CONTROL), ClickRow(3, MK_CONTROL)}, {1, 5}, 3},
      {"shift+click selects from the anchor", {ClickRow(4), ClickRow(1, MK_SHIFT)}, {1, 2, 3, 4}, 1},
      {"shift+click after ctrl+click starts at the ctrl row", {ClickRow(0), ClickRow(3, MK_CONTROL), ClickRow(5, MK_SHIFT)}, {3, 4, 5}, 5},
      {"plain click ends a range", {ClickRow(1), ClickRow(4, MK_SHIFT), ClickRow(2)}, {2}, 2},
      {"arrows move the one selected row", {ClickRow(5), Key(VK_DOWN), Key(VK_DOWN), Key(VK_UP)}, {6}, 6},
      {"shift+arrows extend and shrink", {ClickRow(5), Key(VK_DOWN, MK_SHIFT), Key(VK_DOWN, MK_SHIFT), Key(VK_UP, MK_SHIFT)}, {5, 6}, 6},
      {"shift+up past the anchor turns the range", {ClickRow(5), Key(VK_DOWN, MK_SHIFT), Key(VK_UP, MK_SHIFT), Key(VK_UP, MK_SHIFT)}, {4, 5}, 4},
      {"home and end", {ClickRow(5), Key(VK_END)}, {19}, 19},
      {"shift+home", {ClickRow(2), Key(VK_HOME, MK_SHIFT)}, {0, 1, 2}, 0},
      {"page down moves a page and stops at the end", {ClickRow(1), Key(VK_NEXT), Key(VK_NEXT), Key(VK_NEXT), Key(VK_NEXT)}, {19}, 19},
      {"page up stops at the top", {ClickRow(8), Key(VK_PRIOR), Key(VK_PRIOR)}, {0}, 0},
      {"up at the top stays", {ClickRow(0), Key(VK_UP)}, {0}, 0},
      {"ctrl does not toggle from the keys", {ClickRow(3), Key(VK_DOWN, MK_CONTROL)}, {4}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->SelectItem(-1);
    list->SetScrollPos({0, 0});
    Settle();
    for (const SelectionStep& step : c.steps) {
      if (step.kind == SelectionStep::kKey) {
        window.HandleMessage(WM_KEYDOWN, step.value, step.keyState);
        Settle();
        continue;
      }
      list->EnsureVisible(step.value);
      Settle();
      const UiPoint p = Centre(Row(step.value)->FindControlByName(Row(step.value)->GetName() + ".label"));
      window.HandleMessage(WM_MOUSEMOVE, 0, MakePointParam(p.x, p.y));
      window.HandleMessage(WM_LBUTTONDOWN, step.keyState, MakePointParam(p.x, p.y));
      window.HandleMessage(WM_LBUTTONUP, 0, MakePointParam(p.x, p.y));
    }
    EXPECT_EQ(list->GetSelectedIndexes(), c.selected);
    EXPECT_EQ(list->GetCurSel(), c.current);
    EXPECT_EQ(window.GetPaintManager()->GetFocus(), list) << "a press on a row's label focuses its list";
    // Whatever the keys reached stays in view.
    const UiRect body = BodyArea();
    EXPECT_TRUE(Row(c.current)->GetPos().top >= body.top && Row(c.current)->GetPos().bottom <= body.bottom);
  }
  // Enter reports the current row as a click on it would; Ctrl+A is no list key, the
  // window's select-all is.
  list->SelectItem(2);
  window.notifications.clear();
  window.HandleMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(window.Types(), (Strings{"itemclick:r2"}));
  list->SelectAllItems();
  EXPECT_EQ(list->GetSelectedIndexes().size(), 20u);
}

// A list without multiselect keeps one row whatever Ctrl and Shift say.
TEST_F(CListUITest, SingleSelectListIgnoresCtrlAndShift) {
  Append(5);
  Settle();
  list->SelectItem(1);
  list->SelectWithKeys(3, MK_SHIFT);
  list->SelectWithKeys(4, MK_CONTROL);
  list->SelectAllItems();
  EXPECT_EQ(list->GetSelectedIndexes(), (std::vector<int>{4}));
}
