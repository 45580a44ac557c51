// What a screen reader meets in a window drawn by the toolkit: the controls under the
// window's widget by role, name and state, list rows from a row source or from the rows'
// own texts, the press action, the events a change raises, and interfaces that go with
// their controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QWidget>

#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/AccessibleBridge.h"
#include "ui/toolkit/AccessibleControl.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CLabelUI.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"

using namespace toolkit;
using toolkit_test::FixtureWindow;

namespace {

// Holds a control for each case the tests tell apart. "solo" is alone in its group while "video"
// and "audio" share one, which is what separates the radio button from the page tabs. "hidden" and
// "blank" are there to be left out of the accessible tree.
const char* kLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,300">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Button name="start" text="{b}Start{/b}" tooltip="Starts converting" width="60"/>
      <Button name="minbtn" width="20"/>
      <Button name="menubtn" tooltip="Main menu" width="20"/>
      <Button name="off" text="Off" enabled="false" width="40"/>
      <Button name="hidden" text="Hidden" visible="false" width="40"/>
      <Option name="solo" group="single" text="Solo" width="40"/>
    </HorizontalLayout>
    <HorizontalLayout name="tabs" height="30">
      <Option name="video" group="tabs" text="Video" selected="true" width="60"/>
      <Option name="audio" group="tabs" text="Audio" width="60"/>
    </HorizontalLayout>
    <HorizontalLayout height="30">
      <Label name="caption" text="Folder:" width="60"/>
      <Label name="blank" width="20"/>
      <Edit name="path" text="/tmp/out" width="200"/>
    </HorizontalLayout>
    <List name="list" header="hidden" multiselect="true"/>
  </VerticalLayout>
</Window>)";

// The second label makes a row hold two texts, so a test can see them joined into one name, as in
// "a.mp4 4 MB". The control name is the file text alone, which is what shows up in notifications
// such as "itemclick:c.wav".
CListContainerElementUI* MakeRow(const std::string& text) {
  auto* row = new CListContainerElementUI();
  row->SetName(text);
  auto* label = new CLabelUI();
  label->SetText(text);
  auto* size = new CLabelUI();
  size->SetText("4 MB");
  row->Add(label);
  row->Add(size);
  return row;
}

// Gives the layout name, not the name read aloud. An interface of another kind, or one whose
// control is gone, gives "".
std::string NameOf(QAccessibleInterface* iface) {
  auto* control = dynamic_cast<AccessibleControl*>(iface);
  return control && control->Control() ? control->Control()->GetName() : "";
}

// Entry i of one list belongs to entry i of the other. They live outside the fixture because
// RecordEvent is a free function, so ListenToEvents has to empty them for each test.
std::vector<QAccessible::Event> g_events;
std::vector<std::string> g_eventNames;
// The name is read while the event is being delivered, so it shows what a listener would hear at
// that moment, even if the control changes again later.
void RecordEvent(QAccessibleEvent* event) {
  g_events.push_back(event->type());
  QAccessibleInterface* iface = event->accessibleInterface();
  g_eventNames.push_back(iface ? iface->text(QAccessible::Name).toStdString() : "");
}

// Builds a fresh window with three list rows for each test and looks controls up through the
// accessible tree, starting at the window's own interface.
class AccessibleBridgeTest : public ::testing::Test {
 protected:
  // The layout file has to be on disk before CreateAt. The rows are added by code, as the layout's
  // list is empty, and the layout pass afterwards gives controls their rectangles before a test
  // asks for them.
  void SetUp() override {
    toolkit_test::WriteFile(folder.File("a11y.xml"), kLayout);
    ASSERT_TRUE(window.CreateAt(0, 0));
    window.Find("minbtn")->SetAccessibleName("Minimize");
    list = static_cast<CListUI*>(window.Find("list"));
    for (const char* name : {"a.mp4", "b.mkv", "c.wav"}) list->Add(MakeRow(name));
    window.GetPaintManager()->UpdateLayout();
    host = QAccessible::queryAccessibleInterface(window.GetHWND());
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override {
    // Stops recording before the window goes, so events raised while it is torn down do not reach
    // RecordEvent.
    if (listening) AccessibleBridge::SetListener(nullptr);
    window.DestroyWindow();
  }
  // Every interface below one, depth first, checking that each names its parent.
  void Collect(QAccessibleInterface* parent, std::vector<QAccessibleInterface*>& all) {
    for (int i = 0; i < parent->childCount(); ++i) {
      QAccessibleInterface* child = parent->child(i);
      // A fatal assertion leaves only this call of Collect; the callers go on with what was
      // gathered up to then.
      ASSERT_NE(child, nullptr) << i;
      EXPECT_EQ(child->parent(), parent) << NameOf(child);
      EXPECT_EQ(parent->indexOfChild(child), i) << NameOf(child);
      all.push_back(child);
      Collect(child, all);
    }
  }
  // Walks the tree anew on each call, so the answer reflects the present state and the parent and
  // index links are checked again every time. The window's own interface is not among the results.
  QAccessibleInterface* Find(const std::string& name) {
    std::vector<QAccessibleInterface*> all;
    Collect(host, all);
    for (QAccessibleInterface* iface : all)
      if (NameOf(iface) == name) return iface;
    return nullptr;
  }
  void ListenToEvents() {
    g_events.clear();
    g_eventNames.clear();
    AccessibleBridge::SetListener(RecordEvent);
    listening = true;
  }
  // Type and name must match in the same event. Order and repeats do not matter, so extra events
  // do no harm.
  bool Raised(QAccessible::Event type, const std::string& name) const {
    for (size_t i = 0; i < g_events.size(); ++i)
      if (g_events[i] == type && g_eventNames[i] == name) return true;
    return false;
  }

  // Must stay above window, whose initializer uses the folder's path. Members are destroyed in
  // reverse, so the window also goes before its files are deleted.
  testing_support::TestFolder folder;
  FixtureWindow window{folder.Path(), "a11y.xml"};
  CListUI* list = nullptr;
  QAccessibleInterface* host = nullptr;
  bool listening = false;
};

TEST_F(AccessibleBridgeTest, ControlsHaveRoleNameAndState) {
  // Done before the table is checked, which is why "path" is the one case that expects focused.
  window.Find("path")->SetFocus();
  struct Case {
    // The layout name used for the lookup; the name field below is the text a screen reader gets.
    const char* control;
    QAccessible::Role role;
    const char* name;
    bool focusable, focused, disabled, checked, selected;
  };
  const Case cases[] = {
      // Markup is not read aloud; the tooltip adds what the text does not say.
      {"start", QAccessible::Button, "Start", true, false, false, false, false},
      // An icon alone: the pack's name, else the tooltip.
      {"minbtn", QAccessible::Button, "Minimize", true, false, false, false, false},
      {"menubtn", QAccessible::Button, "Main menu", true, false, false, false, false},
      {"off", QAccessible::Button, "Off", true, false, true, false, false},
      {"solo", QAccessible::RadioButton, "Solo", true, false, false, false, false},
      {"tabs", QAccessible::PageTabList, "", false, false, false, false, false},
      {"video", QAccessible::PageTab, "Video", true, false, false, false, true},
      {"audio", QAccessible::PageTab, "Audio", true, false, false, false, false},
      {"caption", QAccessible::StaticText, "Folder:", false, false, false, false, false},
      {"path", QAccessible::EditableText, "", true, true, false, false, false},
      {"list", QAccessible::List, "", true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QAccessibleInterface* iface = Find(c.control);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), c.role);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), c.name);
    const QAccessible::State state = iface->state();
    EXPECT_EQ(bool(state.focusable), c.focusable);
    EXPECT_EQ(bool(state.focused), c.focused);
    EXPECT_EQ(bool(state.disabled), c.disabled);
    EXPECT_EQ(bool(state.checked), c.checked);
    EXPECT_EQ(bool(state.selected), c.selected);
    EXPECT_FALSE(state.invisible);
    EXPECT_TRUE(iface->rect().isValid());
  }
  EXPECT_EQ(Find("start")->text(QAccessible::Description).toStdString(), "Starts converting");
  EXPECT_EQ(Find("path")->text(QAccessible::Value).toStdString(), "/tmp/out");
  // Hidden controls, empty labels and plain layouts are not there at all.
  EXPECT_EQ(Find("hidden"), nullptr);
  EXPECT_EQ(Find("blank"), nullptr);
  // The same control answers with the same interface.
  EXPECT_EQ(AccessibleBridge::ForControl(window.Find("start")), Find("start"));
}

TEST_F(AccessibleBridgeTest, RowsComeFromTheSourceOrFromTheRowsTexts) {
  QAccessibleInterface* listIface = Find("list");
  ASSERT_NE(listIface, nullptr);
  // Selection belongs to the list and not to the row source, so row 1 is expected to be selected
  // in both kinds of case.
  list->SelectItem(1);
  struct Case {
    bool withSource;
    int count;
    int row;
    const char* name;
    const char* description;
    bool selected;
    int progress;  // -1: the row holds no progress bar
  };
  const Case cases[] = {
      {false, 3, 0, "a.mp4 4 MB", "", false, -1},
      {false, 3, 1, "b.mkv 4 MB", "", true, -1},
      // The source may know more rows than are built, and speaks for them all.
      {true, 3, 0, "job 0", "Waiting", false, -1},
      {true, 3, 1, "job 1", "Converting", true, 42},
      {true, 3, 2, "job 2", "Waiting", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + (c.withSource ? " source" : " texts"));
    if (c.withSource) {
      AccessibleRowSource source;
      source.count = [this] { return list->GetCount(); };
      source.name = [](int i) { return "job " + std::to_string(i); };
      source.description = [](int i) { return std::string(i == 1 ? "Converting" : "Waiting"); };
      // A negative percent means no bar: row 1 gets one child with the value 42, the other rows
      // get none.
      source.percent = [](int i) { return i == 1 ? 42 : -1; };
      list->SetAccessibleRows(source);
    } else {
      // An empty source makes the rows speak with their own texts.
      list->SetAccessibleRows({});
    }
    // Asked of the interface fetched before the loop, so a change of source has to show through an
    // interface already held.
    ASSERT_EQ(listIface->childCount(), c.count);
    QAccessibleInterface* row = listIface->child(c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->parent(), listIface);
    EXPECT_EQ(row->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_EQ(row->text(QAccessible::Description).toStdString(), c.description);
    EXPECT_EQ(bool(row->state().selected), c.selected);
    EXPECT_TRUE(row->state().selectable);
    ASSERT_EQ(row->childCount(), c.progress >= 0 ? 1 : 0);
    if (c.progress >= 0) {
      QAccessibleInterface* bar = row->child(0);
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->role(), QAccessible::ProgressBar);
      EXPECT_EQ(bar->parent(), row);
      ASSERT_NE(bar->valueInterface(), nullptr);
      EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), c.progress);
    }
  }
}

// The cases run in order on one window and their effects add up; the checks after the loop rely on
// "audio" and row 2 having been pressed.
TEST_F(AccessibleBridgeTest, PressActionDoesWhatAClickDoes) {
  struct Case {
    const char* control;
    int row;  // -1: the control itself
    const char* notification;  // "" when nothing may happen
  };
  const Case cases[] = {
      {"start", -1, "click:start"},
      {"audio", -1, "selectchanged:audio"},
      {"off", -1, ""},
      {"list", 2, "itemclick:c.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Drops what the previous case caused, so a late match cannot come from it.
    window.notifications.clear();
    QAccessibleInterface* iface = Find(c.control);
    ASSERT_NE(iface, nullptr);
    if (c.row >= 0) iface = iface->child(c.row);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Returns as soon as something arrives. For "off" nothing should, so that case waits out the
    // full 300 before the list is taken as empty.
    toolkit_test::PumpUntil([&] { return !window.notifications.empty(); }, 300);
    std::vector<std::string> types = window.Types();
    if (*c.notification) {
      // Other notifications may come along with the expected one; only the disabled button demands
      // complete silence.
      EXPECT_NE(std::find(types.begin(), types.end(), c.notification), types.end());
    } else {
      EXPECT_TRUE(types.empty());
    }
  }
  // Pressing one tab must also have released the other, and the pressed row must be the whole
  // selection, although the list allows several.
  EXPECT_TRUE(static_cast<COptionUI*>(window.Find("audio"))->IsSelected());
  EXPECT_TRUE(Find("audio")->state().selected);
  EXPECT_FALSE(Find("video")->state().selected);
  EXPECT_EQ(list->GetSelectedIndexes(), std::vector<int>{2});
  EXPECT_TRUE(Find("list")->child(2)->state().selected);
}

// The order of the changes matters, because each event is recorded with the name its control has
// at that moment.
TEST_F(AccessibleBridgeTest, ChangesAreAnnounced) {
  ListenToEvents();
  window.Find("start")->SetText("Stop");
  window.Find("off")->SetEnabled(true);
  // "video" starts out selected, so this one call changes both tabs and each must report it.
  static_cast<COptionUI*>(window.Find("audio"))->Activate();
  window.Find("menubtn")->SetFocus();
  list->SetFocus();
  // Comes before the source is set, so the focus event still carries the row's own texts, "b.mkv 4
  // MB", and not "job 1".
  list->SelectItem(1);
  AccessibleRowSource source;
  source.count = [this] { return list->GetCount(); };
  source.name = [](int i) { return "job " + std::to_string(i); };
  // Every row has a percent here, so the change of row 2 has a value to report besides its name.
  source.percent = [](int) { return 7; };
  list->SetAccessibleRows(source);
  list->NotifyAccessibleRowChanged(2);
  EXPECT_TRUE(Raised(QAccessible::NameChanged, "Stop"));
  EXPECT_TRUE(Raised(QAccessible::StateChanged, "Off"));
  EXPECT_TRUE(Raised(QAccessible::StateChanged, "Audio"));
  EXPECT_TRUE(Raised(QAccessible::StateChanged, "Video"));
  EXPECT_TRUE(Raised(QAccessible::Focus, "Main menu"));
  // The focused list's current row has the focus a screen reader follows.
  EXPECT_TRUE(Raised(QAccessible::Focus, "b.mkv 4 MB"));
  EXPECT_TRUE(Raised(QAccessible::NameChanged, "job 2"));
  EXPECT_TRUE(Raised(QAccessible::ValueChanged, "job 2"));
  // The focus is reported on row 1 inside the list, not on the list itself.
  EXPECT_EQ(host->focusChild(), Find("list")->child(1));
}

TEST_F(AccessibleBridgeTest, InterfacesGoWithTheirControls) {
  QAccessibleInterface* start = Find("start");
  QAccessibleInterface* row = Find("list")->child(2);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(row, nullptr);
  // Taken while the controls still exist. After the removals the two pointers must not be used
  // again, so the checks go through the ids.
  const QAccessible::Id startId = QAccessible::uniqueId(start);
  const QAccessible::Id rowId = QAccessible::uniqueId(row);
  CControlUI* button = window.Find("start");
  static_cast<CContainerUI*>(button->GetParent())->Remove(button);
  list->RemoveAt(2);
  // Lets work queued by the removals run before the ids are looked up.
  toolkit_test::PumpEvents();
  // A screen reader holding the old ids gets nothing rather than a dead control.
  EXPECT_EQ(QAccessible::accessibleInterface(startId), nullptr);
  EXPECT_EQ(QAccessible::accessibleInterface(rowId), nullptr);
  // Rows 0 and 1 are left, so index 2 is now past the end and must give null.
  EXPECT_EQ(Find("list")->childCount(), 2);
  EXPECT_EQ(Find("list")->child(2), nullptr);
}

}  // namespace
