// The layout engine: what rectangles small layouts give their controls.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/CScrollBarUI.h"

using namespace toolkit;

namespace {

// One layout, the client size it gets and the rectangles expected, as left, top, right, bottom.
// Only controls named in the map are checked; the hidden child, for instance, is left out of its
// case.
struct LayoutCase {
  const char* what;
  const char* xml;
  int width;
  int height;
  std::map<std::string, UiRect> expected;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of LayoutCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class LinearLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LinearLayoutTest, GivesEachControlItsRectangle) {
  const LayoutCase& c = GetParam();
  CPaintManagerUI manager;
  CDialogBuilder builder;
  CControlUI* root = builder.CreateFromText(c.xml, nullptr, &manager);
  ASSERT_NE(root, nullptr) << builder.GetLastError();
  // No window is involved: the manager gets the tree first, then a client size by hand, and the
  // layout runs on these alone. Positions may be read only after UpdateLayout.
  manager.AttachDialog(root);
  manager.SetClientSize(c.width, c.height);
  manager.UpdateLayout(true);
  for (const auto& [name, rect] : c.expected) {
    CControlUI* control = manager.FindControl(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->GetPos(), rect) << c.what << ": " << name << " is " << control->GetPos().ToString()
                                       << ", expected " << rect.ToString();
  }
}

// Worked numbers: with inset 5,6,7,8 in 100x50, "a" spans 5 to 15 and 6 to 42 (50 - 8); 4 pixels
// of child padding put "b" at 19, ending at 93 (100 - 7). With padding 3,4,5,6, "a" runs from 4 to
// 14 and keeps 6 below, so "b" starts at 20. A height of 101 shared by two gives 50 and 51. A
// maximum of 30 leaves 70 to the neighbour; a minimum of 80 leaves it 20.
const LayoutCase kCases[] = {
    {"fixed heights first, the flexible child takes the rest",
     R"(<VerticalLayout><Control name="a" height="20"/><Control name="b"/><Control name="c" height="30"/></VerticalLayout>)",
     100, 200, {{"a", {0, 0, 100, 20}}, {"b", {0, 20, 100, 170}}, {"c", {0, 170, 100, 200}}}},
    {"flexible children share, the last one takes the odd pixel",
     R"(<VerticalLayout><Control name="a"/><Control name="b"/></VerticalLayout>)",
     100, 101, {{"a", {0, 0, 100, 50}}, {"b", {0, 50, 100, 101}}}},
    {"inset and child padding",
     R"(<HorizontalLayout inset="5,6,7,8" childpadding="4"><Control name="a" width="10"/><Control name="b"/></HorizontalLayout>)",
     100, 50, {{"a", {5, 6, 15, 42}}, {"b", {19, 6, 93, 42}}}},
    {"padding keeps room around a child",
     R"(<VerticalLayout><Control name="a" height="10" padding="3,4,5,6"/><Control name="b"/></VerticalLayout>)",
     100, 100, {{"a", {3, 4, 95, 14}}, {"b", {0, 20, 100, 100}}}},
    {"a fixed width in a vertical layout starts at the left",
     R"(<VerticalLayout><Control name="a" width="40" height="10"/></VerticalLayout>)",
     100, 100, {{"a", {0, 0, 40, 10}}}},
    {"float children sit at pos from the parent's corner, outside the flow",
     R"(<VerticalLayout inset="10,10,10,10"><Control name="f" float="true" pos="5,6,25,36"/><Control name="a"/></VerticalLayout>)",
     100, 100, {{"f", {5, 6, 25, 36}}, {"a", {10, 10, 90, 90}}}},
    {"hidden children take no room",
     R"(<HorizontalLayout childpadding="3"><Control name="a" width="30" visible="false"/><Control name="b"/></HorizontalLayout>)",
     100, 40, {{"b", {0, 0, 100, 40}}}},
    {"a flexible child at its maximum leaves the rest to the others",
     R"(<VerticalLayout><Control name="a" maxheight="30"/><Control name="b"/></VerticalLayout>)",
     100, 100, {{"a", {0, 0, 100, 30}}, {"b", {0, 30, 100, 100}}}},
    {"a flexible child keeps its minimum",
     R"(<HorizontalLayout><Control name="a" minwidth="80"/><Control name="b"/></HorizontalLayout>)",
     100, 10, {{"a", {0, 0, 80, 10}}, {"b", {80, 0, 100, 10}}}},
    {"a plain container stacks its children",
     R"(<Container inset="2,2,2,2"><Control name="a"/><Control name="b" width="10" height="10"/></Container>)",
     50, 50, {{"a", {2, 2, 48, 48}}, {"b", {2, 2, 12, 12}}}},
    {"nested layouts",
     R"(<VerticalLayout><HorizontalLayout height="30"><Control name="l" width="20"/><Control name="r"/></HorizontalLayout><Control name="body"/></VerticalLayout>)",
     120, 90, {{"l", {0, 0, 20, 30}}, {"r", {20, 0, 120, 30}}, {"body", {0, 30, 120, 90}}}},
    {"the window element's control tree",
     R"(<Window size="300,200"><Font name="Arial" size="12"/><VerticalLayout name="root"/></Window>)",
     300, 200, {{"root", {0, 0, 300, 200}}}},
};

// Cases are named by position; the failure message carries the description.
INSTANTIATE_TEST_SUITE_P(Layouts, LinearLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the descriptions with their spaces and commas cannot serve.
                           // A case inserted in the middle renames all that follow it.
                           return "Case" + std::to_string(info.index);
                         });

TEST(LinearLayoutScrolling, ListShowsItsScrollBarOnlyWhenRowsOverflow) {
  CPaintManagerUI manager;
  CDialogBuilder builder;
  CControlUI* root = builder.CreateFromText(
      R"(<List name="list" header="hidden" vscrollbar="true">
           <ListContainerElement name="r0" height="30"/><ListContainerElement name="r1" height="30"/>
           <ListContainerElement name="r2" height="30"/><ListContainerElement name="r3" height="30"/>
         </List>)",
      nullptr, &manager);
  ASSERT_NE(root, nullptr);
  manager.AttachDialog(root);
  // The cast is sound because the root element of the text above is a List.
  auto* list = static_cast<CListUI*>(root);

  // Four rows of 30 need 120 pixels, so 200 is enough: the bar stays hidden and the last row spans
  // 90 to 120 over the full width.
  manager.SetClientSize(100, 200);
  manager.UpdateLayout(true);
  EXPECT_FALSE(list->GetList()->GetVerticalScrollBar()->IsVisible());
  EXPECT_EQ(manager.FindControl("r3")->GetPos(), (UiRect{0, 90, 100, 120}));

  // Now 120 pixels of rows meet a view of 100, so the bar appears with the missing 20 as its
  // range.
  manager.SetClientSize(100, 100);
  manager.UpdateLayout(true);
  CScrollBarUI* bar = list->GetList()->GetVerticalScrollBar();
  ASSERT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->GetScrollRange(), 20);
  // The visible bar takes its room from the rows. Its own thickness is subtracted, so the check
  // holds whatever width the bar has.
  EXPECT_EQ(manager.FindControl("r0")->GetPos(), (UiRect{0, 0, 100 - bar->GetThickness(), 30}));

  // Scrolling shifts the rows themselves: at 15 the first row starts 15 pixels above the view.
  list->SetScrollPos({0, 15});
  EXPECT_EQ(manager.FindControl("r0")->GetPos().top, -15);
  // With the range of 20 the last row ends at 120 - 20 = 100, exactly the lower edge of the view.
  list->SetScrollPos({0, 500});  // clamped to the range
  EXPECT_EQ(manager.FindControl("r3")->GetPos().bottom, 100);
}

}  // namespace

namespace {

// A size subscriber may move its control again (as the output folder button moves itself
// into its edit); it is called after every layout and never recursively.
TEST(LinearLayoutSizeEvent, SubscriberRunsAfterEachLayoutAndMayMoveTheControl) {
  CPaintManagerUI manager;
  CDialogBuilder builder;
  CControlUI* root = builder.CreateFromText(
      R"(<HorizontalLayout><Control name="edit"/><Control name="button" width="20"/></HorizontalLayout>)", nullptr,
      &manager);
  ASSERT_NE(root, nullptr);
  manager.AttachDialog(root);
  CControlUI* edit = manager.FindControl("edit");
  CControlUI* button = manager.FindControl("button");
  // The layout itself and the subscriber's own SetPos both move the button, so this count shows
  // whether the second move raises the event again.
  int calls = 0;
  button->OnSize += [&](void* param) {
    ++calls;
    auto* self = static_cast<CControlUI*>(param);
    UiRect rc = self->GetPos();
    const int width = rc.GetWidth();
    // Relies on the edit already having its new rectangle, which it does as the earlier child. At
    // width 200 the edit ends at 180, so the button runs from 156 to 176.
    rc.right = edit->GetPos().right - 4;
    rc.left = rc.right - width;
    // Moves the control from inside its own size event; this is the call that would recurse
    // without end if it raised the event again.
    self->SetPos(rc);
    return false;
  };
  manager.SetClientSize(200, 30);
  manager.UpdateLayout(true);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(button->GetPos(), (UiRect{156, 0, 176, 30}));
  // The second layout must run the subscriber afresh: the edit now ends at 280, which puts the
  // button at 256 to 276. Without that call the button would stay where the layout placed it, at
  // 280 to 300.
  manager.SetClientSize(300, 30);
  manager.UpdateLayout(true);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(button->GetPos(), (UiRect{256, 0, 276, 30}));
}

}  // namespace
