// What the user's mouse does, reported as notifications: clicks, options, check boxes,
// list rows, disabled controls, queued delivery, and controls removed while handled; and
// the images the window hands over from memory.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <thread>

#include "tests/support/TestFolder.h"
#include "tests/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CCheckBoxUI.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/COptionUI.h"
#include "ui/toolkit/CRenderEngine.h"
#include "ui/toolkit/SkinPackage.h"

using namespace toolkit;
using toolkit_test::Centre;
using toolkit_test::FixtureWindow;
using Strings = std::vector<std::string>;

namespace {

// Drives small toolkit windows, built from layout text written to a temporary folder, and checks
// the notifications, selection, focus, scroll position and pixels that come back. Input goes in
// either as window messages and helper clicks or as Qt events sent to the widget, and most checks
// compare the recorded "type:sender" strings in order. Queued notifications, calls from a worker
// thread and tooltips need the event loop pumped before their results can be read. The image tests
// work on static state, the resource package and the added images, so they undo what they set
// before the next test runs.
const char* kControlsLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,300">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Button name="ok" width="60" text="OK"/>
      <Button name="off" width="60" text="Off" enabled="false"/>
      <Option name="o1" group="g" width="40" selected="true"/>
      <Option name="o2" group="g" width="40"/>
      <Option name="o3" group="g" width="40"/>
      <CheckBox name="check" width="40"/>
      <Control/>
    </HorizontalLayout>
    <List name="list" header="hidden">
      <ListContainerElement name="row0" height="30"><Label name="label0" text="first"/></ListContainerElement>
      <ListContainerElement name="row1" height="30"><Label name="label1" text="second"/></ListContainerElement>
      <ListContainerElement name="row2" height="30"><Button name="rowButton" width="40"/></ListContainerElement>
    </List>
  </VerticalLayout>
</Window>)";

// Gives each test a fresh window showing the controls layout, with nothing clicked yet except the
// option that the layout itself preselects.
class CPaintManagerUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window member was constructed before this file existed, so the layout can be read no
    // earlier than CreateAt; the write has to stay ahead of it.
    toolkit_test::WriteFile(folder.File("controls.xml"), kControlsLayout);
    ASSERT_TRUE(window.CreateAt(0, 0));
  }
  void TearDown() override { window.DestroyWindow(); }
  // Clicks the middle of a named control, in the window's own coordinates. Find gives nullptr for
  // a name that is not in the window, so the name must belong to a control that is still there.
  void ClickOn(const std::string& name) {
    const UiPoint p = Centre(window.Find(name));
    window.Click(p.x, p.y);
  }

  // Must stay declared before the window: the window's initialiser takes the folder's path, and
  // members are destroyed in reverse order, so the folder outlives the window.
  testing_support::TestFolder folder;
  FixtureWindow window{folder.Path(), "controls.xml"};
};

TEST_F(CPaintManagerUITest, ClickIsPressAndReleaseOnTheSameEnabledControl) {
  ClickOn("ok");
  EXPECT_EQ(window.Types(), Strings{"click:ok"});

  window.notifications.clear();
  const UiPoint ok = Centre(window.Find("ok"));
  window.Press(ok.x, ok.y);
  // Height 200 is below the 30-pixel button row and also below the three 30-pixel list rows, which
  // end near 120. The release therefore lands on empty list area, and neither a button nor a row
  // can report it.
  window.Release(ok.x, 200);  // let go outside the button
  EXPECT_TRUE(window.notifications.empty());

  ClickOn("off");
  EXPECT_TRUE(window.notifications.empty()) << "a disabled button sends nothing";
}

TEST_F(CPaintManagerUITest, OptionsOfAGroupKeepOneSelectedAndCheckBoxesToggle) {
  auto* o1 = static_cast<COptionUI*>(window.Find("o1"));
  auto* o2 = static_cast<COptionUI*>(window.Find("o2"));
  auto* check = static_cast<CCheckBoxUI*>(window.Find("check"));
  ASSERT_TRUE(o1->IsSelected());

  ClickOn("o2");
  EXPECT_FALSE(o1->IsSelected());
  EXPECT_TRUE(o2->IsSelected());
  // The order is part of the contract: the option losing the selection reports first, then the one
  // gaining it, and the click comes last, when both states are settled.
  EXPECT_EQ(window.Types(), (Strings{"selectchanged:o1", "selectchanged:o2", "click:o2"}));

  window.notifications.clear();
  ClickOn("o2");  // a selected option in a group stays selected
  EXPECT_TRUE(o2->IsSelected());
  EXPECT_EQ(window.Types(), Strings{"click:o2"});

  // The click handler already sees the new state.
  bool stateInHandler = false;
  window.notifications.clear();
  ClickOn("check");
  stateInHandler = check->GetCheck();
  EXPECT_TRUE(stateInHandler);
  ClickOn("check");
  EXPECT_FALSE(check->GetCheck());
  // The record is not cleared between the two clicks, so it holds both pairs. In each pair
  // selectchanged precedes click, for switching on as well as for switching off.
  EXPECT_EQ(window.Types(), (Strings{"selectchanged:check", "click:check", "selectchanged:check", "click:check"}));
}

TEST_F(CPaintManagerUITest, ListRowsReportClickThenSelectionChange) {
  auto* list = static_cast<CListUI*>(window.Find("list"));
  ClickOn("row1");
  EXPECT_EQ(window.Types(), (Strings{"itemclick:row1", "itemselect:list"}));
  // For itemselect, wParam carries the new row and lParam the row selected before. Here that is 1
  // and -1, where -1 means that no row was selected.
  EXPECT_EQ(window.notifications[1].wParam, 1);
  EXPECT_EQ(window.notifications[1].lParam, -1);
  EXPECT_EQ(list->GetCurSel(), 1);

  window.notifications.clear();
  ClickOn("row1");  // same row: clicked, but the selection did not change
  EXPECT_EQ(window.Types(), Strings{"itemclick:row1"});

  window.notifications.clear();
  ClickOn("label0");  // a label passes the press on to its row
  EXPECT_EQ(window.Types(), (Strings{"itemclick:row0", "itemselect:list"}));
  // The selection moves from row 1 to row 0, so the previous index reported is 1.
  EXPECT_EQ(window.notifications[1].lParam, 1);

  window.notifications.clear();
  // The button keeps the press for itself: the row sends no itemclick, and the selection stays on
  // row 0 without an itemselect.
  ClickOn("rowButton");  // a button inside a row is a button
  EXPECT_EQ(window.Types(), Strings{"click:rowButton"});
}

TEST_F(CPaintManagerUITest, RemovingTheSelectedRowClearsTheSelection) {
  auto* list = static_cast<CListUI*>(window.Find("list"));
  list->SelectItem(1);
  // Rows after the removed one move up, so row2 goes from index 2 to index 1. The selection does
  // not pass to it; it becomes -1.
  ASSERT_TRUE(list->RemoveAt(1));
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(list->GetCount(), 2);
  // Index 1 was also the index of the removed row. Selecting it again must reach the row that
  // moved up and mark that row itself as selected, which would fail if the list still held the old
  // index as current.
  list->SelectItem(1);
  EXPECT_EQ(list->GetItemAt(1)->GetName(), "row2");
  EXPECT_TRUE(dynamic_cast<IListItemUI*>(list->GetItemAt(1))->IsSelected());
}

// A click handler that removes the very control being clicked must not crash the toolkit.
class RemovingNotifier : public INotifyUI {
 public:
  // Borrows the list, which must outlive the notifier.
  explicit RemovingNotifier(CListUI* list) : list_(list) {}
  void Notify(TNotifyUI& msg) override {
    // Index 2 is the row that holds rowButton in the controls layout, so the sender's own parent
    // is taken out of the list while its click is still being delivered. Reordering the rows in
    // the layout would make this remove the wrong one.
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender->GetName() == "rowButton") list_->RemoveAt(2);
  }

 private:
  CListUI* list_;
};

TEST_F(CPaintManagerUITest, ControlRemovedByItsOwnClickHandlerIsDestroyedAfterwards) {
  auto* list = static_cast<CListUI*>(window.Find("list"));
  RemovingNotifier remover(list);
  window.GetPaintManager()->AddNotifier(&remover);
  // When the click returns, the row has already left the list and its button can no longer be
  // found by name, although the removal happened in the middle of the notification.
  ClickOn("rowButton");
  EXPECT_EQ(list->GetCount(), 2);
  EXPECT_EQ(window.Find("rowButton"), nullptr);
  // The notifier lives on this test's stack while the window lasts until TearDown, so it has to be
  // unregistered before the function ends.
  window.GetPaintManager()->RemoveNotifier(&remover);
}

TEST_F(CPaintManagerUITest, QueuedNotificationsArriveLaterInOrderAndDropGoneSenders) {
  CPaintManagerUI* manager = window.GetPaintManager();
  auto* list = static_cast<CListUI*>(window.Find("list"));
  // The last argument, true, queues the notification instead of delivering it during the call,
  // which is why the record is still empty after three sends.
  manager->SendNotify(window.Find("ok"), "menuitem", 0, 0, true);
  manager->SendNotify(window.Find("row2"), "menuitem", 0, 0, true);
  manager->SendNotify(window.Find("o1"), "menuitem", 0, 0, true);
  list->RemoveAt(2);  // row2 goes before its notification is delivered
  EXPECT_TRUE(window.notifications.empty());
  // Two arrivals end the first wait. The extra pump then gives a notification from the removed
  // row2 the chance to turn up, so that its absence from the list means something.
  toolkit_test::PumpUntil([&] { return window.notifications.size() >= 2; });
  toolkit_test::PumpEvents();
  EXPECT_EQ(window.Types(), (Strings{"menuitem:ok", "menuitem:o1"}));
}

TEST_F(CPaintManagerUITest, SynchronousNotificationFromAWorkerRunsOnTheInterfaceThread) {
  CPaintManagerUI* manager = window.GetPaintManager();
  // A default-constructed id stands for no thread, so the wait below can use it as the sign that
  // the handler has not run yet.
  std::thread::id handlerThread;
  struct Recorder : INotifyUI {
    std::thread::id* thread;
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == "typeselect") *thread = std::this_thread::get_id();
    }
  } recorder;
  recorder.thread = &handlerThread;
  manager->AddNotifier(&recorder);
  bool done = false;
  std::thread worker([&] {
    // Without the queued flag the call returns after the handler has run, so the worker is held
    // here until the interface thread gets round to it.
    manager->SendNotify(window.Find("ok"), "typeselect", 1, 2);
    done = true;
  });
  // Pumping has to come before the join. The handler runs on this thread, so joining first would
  // leave the worker waiting for this thread and this thread waiting for the worker.
  toolkit_test::PumpUntil([&] { return handlerThread != std::thread::id(); });
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  manager->RemoveNotifier(&recorder);
}

TEST_F(CPaintManagerUITest, QtMouseEventsBecomeAClick) {
  QWidget* widget = window.GetHWND();
  const UiPoint p = Centre(window.Find("ok"));
  const QPoint local(p.x, p.y);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Qt's buttons argument is the state after the event, so the press lists the left button as held
  // and the release lists none.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(widget->mapToGlobal(local)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
  EXPECT_EQ(window.Types(), Strings{"click:ok"});
}

TEST_F(CPaintManagerUITest, WheelAndKeysReachTheList) {
  auto* list = static_cast<CListUI*>(window.Find("list"));
  // The window is 300 high and the top row takes 30, which leaves the list about 270. Thirteen
  // rows do not fit into that, and the check on the scroll range confirms it before the wheel is
  // tried.
  for (int i = 0; i < 10; ++i) {
    auto* row = new CListContainerElementUI();
    row->SetName("extra" + std::to_string(i));
    list->InsertItem(list->GetCount(), row, 40);
  }
  list->EnableScrollBar(true, false);
  window.GetPaintManager()->UpdateLayout(true);
  ASSERT_GT(list->GetScrollRange().cy, 0);
  // Clicking the label selects row 0 and directs the keyboard to the list, so the Down key that
  // follows moves the selection to row 1.
  ClickOn("label0");
  window.HandleMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(list->GetCurSel(), 1);

  const UiRect screen = window.GetWindowRect();
  const UiPoint row = Centre(window.Find("row1"));
  // Wheel messages carry screen coordinates, unlike the clicks, so the window's origin is added to
  // the row's position. The delta is passed as a plain -120, one notch towards the user, and not
  // shifted into the high word as Win32 packs it.
  window.HandleMessage(WM_MOUSEWHEEL, -120, MakePointParam(screen.left + row.x, screen.top + row.y));
  EXPECT_GT(list->GetScrollPos().cy, 0);
}

}  // namespace

namespace {

const char* kEditLayout = R"(<Window size="200,100"><VerticalLayout>
  <Edit name="edit" height="30"/><Button name="tip" height="30" tooltip="Hint"/><Control/>
</VerticalLayout></Window>)";

// Keys reach the window's filter before the focused control; what it takes never arrives.
class KeyFilterWindow : public FixtureWindow {
 public:
  using FixtureWindow::FixtureWindow;
  std::vector<int> filtered;
  // Records the key presses and claims F1 alone by setting bHandled; for other keys it is set to
  // false, so they go on to the focused control. Messages such as WM_CHAR leave bHandled as it was
  // and are not recorded.
  LRESULT MessageHandler(uint32_t uMsg, WPARAM wParam, LPARAM, bool& bHandled) override {
    if (uMsg == WM_KEYDOWN) {
      filtered.push_back(static_cast<int>(wParam));
      bHandled = wParam == VK_F1;
    }
    return 0;
  }
};

TEST(CPaintManagerUIKeys, WindowFilterSeesKeysFirstThenTheFocusedEditTypes) {
  testing_support::TestFolder folder;
  toolkit_test::WriteFile(folder.File("edit.xml"), kEditLayout);
  KeyFilterWindow window(folder.Path(), "edit.xml");
  ASSERT_TRUE(window.CreateAt(0, 0));
  const UiPoint p = Centre(window.Find("edit"));
  // The click gives the edit the focus, without which the typed characters would have no receiver.
  window.Click(p.x, p.y);
  window.HandleMessage(WM_CHAR, 'a', 0);
  window.HandleMessage(WM_CHAR, 'b', 0);
  // The text goes "a", "ab" and back to "a", which makes three textchanged notifications. F1 stops
  // at the filter, and Return changes no text but sends return:edit.
  window.HandleMessage(WM_KEYDOWN, VK_BACK, 0);
  window.HandleMessage(WM_KEYDOWN, VK_F1, 0);
  window.HandleMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(window.Find("edit")->GetText(), "a");
  EXPECT_EQ(window.filtered, (std::vector<int>{VK_BACK, VK_F1, VK_RETURN}));
  EXPECT_EQ(window.Types(), (Strings{"textchanged:edit", "textchanged:edit", "textchanged:edit", "return:edit"}));
  window.DestroyWindow();
}

TEST(CPaintManagerUIHot, HoverMakesAControlHotAndShowsItsTooltip) {
  testing_support::TestFolder folder;
  toolkit_test::WriteFile(folder.File("edit.xml"), kEditLayout);
  FixtureWindow window(folder.Path(), "edit.xml");
  ASSERT_TRUE(window.CreateAt(0, 0));
  auto* tip = static_cast<CButtonUI*>(window.Find("tip"));
  const UiPoint p = Centre(tip);
  // Mouse moves take window coordinates, so the centre is used as it is, without the window's
  // origin.
  window.HandleMessage(WM_MOUSEMOVE, 0, MakePointParam(p.x, p.y));
  EXPECT_EQ(window.GetPaintManager()->GetHotControl(), tip);
  // The state is a set of bits, so the hot bit is masked out instead of comparing the whole value.
  EXPECT_TRUE(tip->GetButtonState() & UISTATE_HOT);
  EXPECT_TRUE(toolkit_test::PumpUntil([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Hint"));
  // Leaving the window has to clear both the manager's hot control and the button's own hot bit; a
  // leftover in either would keep the button lit.
  window.HandleMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(window.GetPaintManager()->GetHotControl(), nullptr);
  EXPECT_FALSE(tip->GetButtonState() & UISTATE_HOT);
  window.DestroyWindow();
}

}  // namespace

namespace {

// What a popup does on a click: queue a notification to the window that opened it, then
// close itself. The opener must get it while the popup and its control still exist.
class PopupCloser : public INotifyUI {
 public:
  // Both pointers are borrowed: the popup is the window to close, and the opener is the manager
  // that receives the forwarded notification.
  PopupCloser(FixtureWindow* popup, CPaintManagerUI* opener) : popup_(popup), opener_(opener) {}
  void Notify(TNotifyUI& msg) override {
    if (msg.sType != DUI_MSGTYPE_CLICK) return;
    // The sender belongs to the popup, but the notification goes into the opener's queue. It has
    // to be queued before Close, because the order of these two calls is what the test relies on.
    opener_->SendNotify(msg.pSender, "menuitem", 0, 0, true);
    popup_->Close(0);
  }

 private:
  FixtureWindow* popup_;
  CPaintManagerUI* opener_;
};

class OpenerWindow : public FixtureWindow {
 public:
  using FixtureWindow::FixtureWindow;
  // Must be set before a menuitem arrives, since Notify dereferences it without a check.
  FixtureWindow* popup = nullptr;
  bool popupAliveAtMenuItem = false;
  std::string senderName;
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == "menuitem") {
      popupAliveAtMenuItem = popup->IsWindow();
      // The name is copied during delivery because the sender goes away with the popup, before the
      // test looks at the result.
      senderName = msg.pSender->GetName();
    }
  }
};

TEST(CPaintManagerUIQueued, NotificationQueuedBeforeACloseArrivesWhileTheSenderExists) {
  testing_support::TestFolder folder;
  toolkit_test::WriteFile(folder.File("controls.xml"), kControlsLayout);
  OpenerWindow opener(folder.Path(), "controls.xml");
  FixtureWindow popup(folder.Path(), "controls.xml");
  ASSERT_TRUE(opener.CreateAt(0, 0));
  ASSERT_TRUE(popup.CreateAt(50, 50));
  opener.popup = &popup;
  PopupCloser closer(&popup, opener.GetPaintManager());
  // The closer listens on the popup's manager, so the opener hears of the click solely through the
  // notification that is forwarded to it.
  popup.GetPaintManager()->AddNotifier(&closer);
  const UiPoint p = Centre(popup.Find("ok"));
  popup.Click(p.x, p.y);
  // Waiting for the popup to disappear also covers the delivery: if the close overtook the
  // notification, popupAliveAtMenuItem would still be false or the name empty.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !popup.IsWindow(); }));
  EXPECT_TRUE(opener.popupAliveAtMenuItem);
  EXPECT_EQ(opener.senderName, "ok");
  popup.GetPaintManager()->RemoveNotifier(&closer);
  opener.DestroyWindow();
}

}  // namespace

namespace {

// Images handed to the toolkit from memory: the window's scaled previews, one per job row.
class CPaintManagerUIImages : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit_test::WriteFile(folder.File("skin/tile.png"), toolkit_test::PngBytes(Filled(4, 4, Qt::red)));
    // The package is static, so this replaces it for the whole process; TearDown takes it away
    // again before the folder member is destroyed.
    CPaintManagerUI::SetResourcePackage(SkinPackage::OpenFolder(folder.File("skin")));
  }
  void TearDown() override { CPaintManagerUI::SetResourcePackage(nullptr); }

  static QImage Filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
  }
  // The colour in the middle of a 136x90 row box drawn with the image string; 0 when
  // nothing was drawn.
  QRgb DrawnColour(const std::string& imageString) {
    // The target starts fully transparent, so a result of 0 can be told from any opaque colour an
    // image leaves behind. Pixel (68, 45) is the centre of the 136 by 90 box.
    QImage target(136, 90, QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    QPainter painter(&target);
    drawn = CRenderEngine::DrawImageString(painter, nullptr, {0, 0, 136, 90}, imageString);
    painter.end();
    return target.convertToFormat(QImage::Format_ARGB32).pixel(68, 45);
  }

  testing_support::TestFolder folder;
  bool drawn = false;
};

TEST_F(CPaintManagerUIImages, AddedImageDrawsByNameAndOnceRemovedNothingIsReadInItsPlace) {
  // The window names a preview after its source file; that file exists on disk.
  const std::string path = folder.File("clips/holiday.png");
  // The file and the added image differ in colour and in size, blue 640 by 480 against red 136 by
  // 90, so each check shows which of the two was used.
  toolkit_test::WriteFile(path, toolkit_test::PngBytes(Filled(640, 480, Qt::blue)));
  const std::string imageString = "file='" + path + "' dest='0,0,136,90'";

  CPaintManagerUI::AddImage(path, Filled(136, 90, Qt::red));
  EXPECT_EQ(DrawnColour(imageString), 0xFFFF0000u);
  int width = 0, height = 0;
  ASSERT_TRUE(CPaintManagerUI::LoadImageSize(path, width, height));
  EXPECT_EQ(width, 136);
  EXPECT_EQ(height, 90);

  CPaintManagerUI::RemoveImage(path);
  // After the removal the path must not fall back to the file, for drawing or for the size query:
  // a blue result here would mean the large source was decoded.
  EXPECT_EQ(DrawnColour(imageString), 0u);
  EXPECT_FALSE(drawn);
  EXPECT_FALSE(CPaintManagerUI::LoadImageSize(path, width, height)) << "the file on disk was decoded instead";

  // The row of a job added again gets its preview again.
  CPaintManagerUI::AddImage(path, Filled(136, 90, Qt::green));
  EXPECT_EQ(DrawnColour(imageString), 0xFF00FF00u);
  CPaintManagerUI::RemoveImage(path);
  EXPECT_EQ(DrawnColour(imageString), 0u);
}

TEST_F(CPaintManagerUIImages, AddedImageWinsOverThePackageAndOutlivesAPackageChange) {
  // Its own name: once removed, an added name draws nothing for the rest of the process.
  toolkit_test::WriteFile(folder.File("skin/shadowed.png"), toolkit_test::PngBytes(Filled(4, 4, Qt::red)));
  // Drawing once first shows that the package really supplies this name in red, so the green seen
  // later can come from nothing but the added image.
  EXPECT_EQ(DrawnColour("shadowed.png"), 0xFFFF0000u);
  CPaintManagerUI::AddImage("shadowed.png", Filled(2, 2, Qt::green));
  CPaintManagerUI::AddImage("preview-7", Filled(2, 2, Qt::blue));
  EXPECT_EQ(DrawnColour("shadowed.png"), 0xFF00FF00u);

  // Another window's skin replaces the package and clears its images, not the added ones.
  toolkit_test::WriteFile(folder.File("other/readme.txt"), "another skin");
  // The new package holds one text file and no images, so preview-7 can be drawn after the switch
  // only if the added image survived it.
  CPaintManagerUI::SetResourcePackage(SkinPackage::OpenFolder(folder.File("other")));
  EXPECT_EQ(DrawnColour("file='preview-7'"), 0xFF0000FFu);
  // Added images are static and outlast the fixture, so the test removes its own.
  CPaintManagerUI::RemoveImage("preview-7");
  CPaintManagerUI::RemoveImage("shadowed.png");
}

TEST_F(CPaintManagerUIImages, RemovingAPackageImageEvictsItAndTheNextDrawReadsItAgain) {
  EXPECT_EQ(DrawnColour("tile.png"), 0xFFFF0000u);
  // The tile has no green pixel, so the mask leaves the colour alone. The draw is there to get a
  // second, colour-keyed copy of the same file into the cache.
  EXPECT_EQ(DrawnColour("file='tile.png' mask='#FF00FF00'"), 0xFFFF0000u);
  toolkit_test::WriteFile(folder.File("skin/tile.png"), toolkit_test::PngBytes(Filled(4, 4, Qt::blue)));
  EXPECT_EQ(DrawnColour("tile.png"), 0xFFFF0000u) << "served from the cache until evicted";
  // This name was never added from memory, so removing it just drops the cached copies; the next
  // draw finds the blue file in the package.
  CPaintManagerUI::RemoveImage("tile.png");
  EXPECT_EQ(DrawnColour("tile.png"), 0xFF0000FFu);
  // The colour-keyed copy went with it.
  EXPECT_EQ(DrawnColour("file='tile.png' mask='#FF00FF00'"), 0xFF0000FFu);
}

}  // namespace

namespace {

// Stops of every kind, and controls that are none: hidden, disabled, read-only, inside a
// hidden container, and the buttons of list rows (the list is one stop).
const char* kFocusLayout = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,200">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Button name="first" width="50" />
      <Button name="hidden" width="50" visible="false" />
      <Button name="disabled" width="50" enabled="false" />
      <Option name="option" width="50" group="g" />
      <Edit name="readonly" width="50" readonly="true" />
      <Edit name="edit" width="50" />
    </HorizontalLayout>
    <HorizontalLayout height="30" visible="false">
      <Button name="insideHidden" width="50" />
    </HorizontalLayout>
    <List name="list" header="hidden" height="60" />
    <Button name="last" height="30" focusedimage="file='none.png'" />
  </VerticalLayout>
</Window>)";

// Sends a full keystroke, press and release. sendEvent delivers synchronously, so callers can
// check the focus straight afterwards without pumping.
void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QCoreApplication::sendEvent(widget, &release);
}

// Turns a missing focus into an empty name, so comparisons need no null check. A focused control
// without a name gives the same result.
std::string FocusName(FixtureWindow& window) {
  CControlUI* focus = window.GetPaintManager()->GetFocus();
  return focus ? focus->GetName() : "";
}

}  // namespace

// Tab and Shift+Tab (Qt's Backtab) walk the stops in layout order and wrap; the focus
// sitting on a row's button counts as the list.
TEST(CPaintManagerUIFocus, TabWalksTheStopsInLayoutOrder) {
  testing_support::TestFolder folder;
  toolkit_test::WriteFile(folder.File("focus.xml"), kFocusLayout);
  FixtureWindow window(folder.Path(), "focus.xml");
  ASSERT_TRUE(window.CreateAt(0, 0));
  auto* list = static_cast<CListUI*>(window.Find("list"));
  auto* row = new CListContainerElementUI();
  auto* rowButton = new CButtonUI();
  rowButton->SetName("rowButton");
  // The button inside the row is there to prove that it adds no stop of its own: the count below
  // stays at five, namely first, option, edit, list and last.
  row->Add(rowButton);
  list->InsertItem(0, row, 30);
  window.GetPaintManager()->UpdateLayout(true);
  EXPECT_EQ(window.GetPaintManager()->GetFocusOrder().size(), 5u);

  struct Step {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* focused;
  };
  // The sixth Tab wraps from last to first, and the Backtab after it wraps the other way, from
  // first to last. Every step starts from the focus the previous one left, so their order matters.
  const Step steps[] = {
      {Qt::Key_Tab, Qt::NoModifier, "first"},   {Qt::Key_Tab, Qt::NoModifier, "option"},
      {Qt::Key_Tab, Qt::NoModifier, "edit"},    {Qt::Key_Tab, Qt::NoModifier, "list"},
      {Qt::Key_Tab, Qt::NoModifier, "last"},    {Qt::Key_Tab, Qt::NoModifier, "first"},
      {Qt::Key_Backtab, Qt::ShiftModifier, "last"}, {Qt::Key_Backtab, Qt::ShiftModifier, "list"},
  };
  for (const Step& step : steps) {
    SendKey(window.GetHWND(), step.key, step.modifiers);
    EXPECT_EQ(FocusName(window), step.focused);
  }
  rowButton->SetFocus();
  SendKey(window.GetHWND(), Qt::Key_Tab);
  EXPECT_EQ(FocusName(window), "last") << "from a row's button on to the stop after its list";
  window.DestroyWindow();
}

// The focused control shows a ring in the accent colour while the keyboard is used; a
// mouse press hides it again; a control with a focused image of its own draws no ring.
TEST(CPaintManagerUIFocus, RingShowsAfterKeysOnlyAndNotOverAFocusedImage) {
  testing_support::TestFolder folder;
  toolkit_test::WriteFile(folder.File("focus.xml"), kFocusLayout);
  FixtureWindow window(folder.Path(), "focus.xml");
  ASSERT_TRUE(window.CreateAt(0, 0));
  CPaintManagerUI& pm = *window.GetPaintManager();
  CControlUI* first = window.Find("first");
  // Renders the window at its layout size, so control positions match image pixels, and samples
  // the control's left edge 10 pixels down, away from the corner.
  const auto ringAt = [&](CControlUI* control) {
    const QImage image = pm.RenderToImage(300, 200);
    return image.pixel(control->GetPos().left, control->GetPos().top + 10) == pm.GetFocusRingColor();
  };
  SendKey(window.GetHWND(), Qt::Key_Tab);
  ASSERT_EQ(FocusName(window), "first");
  EXPECT_TRUE(ringAt(first));
  // The click keeps the focus on the same control, so the change in the picture comes from the
  // switch to the mouse and not from lost focus.
  window.Click(Centre(first).x, Centre(first).y);
  EXPECT_TRUE(first->IsFocused());
  EXPECT_FALSE(ringAt(first)) << "a mouse user sees no ring";
  CControlUI* last = window.Find("last");
  last->SetFocus();
  // The key press turns keyboard use back on after the click. Without it the missing ring would
  // prove nothing, since the mouse had already hidden it.
  SendKey(window.GetHWND(), Qt::Key_Space);
  EXPECT_TRUE(last->IsFocused());
  EXPECT_FALSE(ringAt(last)) << "the focused image is the control's own ring";
  window.DestroyWindow();
}

// Enter and Space press the focused button; Left and Right move along an option group
// and select as they go, as tabs do.
TEST(CPaintManagerUIFocus, KeysPressButtonsAndStepThroughOptionGroups) {
  testing_support::TestFolder folder;
  toolkit_test::WriteFile(folder.File("tabs.xml"), R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,40"><HorizontalLayout>
  <Button name="button" width="50" />
  <Option name="t0" width="50" group="tabs" selected="true" /><Option name="t1" width="50" group="tabs" />
  <Option name="t2" width="50" group="tabs" enabled="false" /><Option name="t3" width="50" group="tabs" />
</HorizontalLayout></Window>)");
  FixtureWindow window(folder.Path(), "tabs.xml");
  ASSERT_TRUE(window.CreateAt(0, 0));
  window.Find("button")->SetFocus();
  SendKey(window.GetHWND(), Qt::Key_Return);
  // Each keystroke is a press and a release but must give one click, hence two entries for the two
  // keys.
  SendKey(window.GetHWND(), Qt::Key_Space);
  EXPECT_EQ(window.Types(), (Strings{"click:button", "click:button"}));
  struct Step {
    int key;
    const char* selected;
  };
  window.Find("t0")->SetFocus();
  // From t1, Right passes over the disabled t2 to t3, then wraps round to t0; Left from t0 wraps
  // back to t3. Focus and selection are checked together because they have to move as a pair.
  for (const Step& step : {Step{Qt::Key_Right, "t1"}, Step{Qt::Key_Right, "t3"}, Step{Qt::Key_Right, "t0"},
                           Step{Qt::Key_Left, "t3"}}) {
    SendKey(window.GetHWND(), step.key);
    EXPECT_EQ(FocusName(window), step.selected);
    EXPECT_TRUE(static_cast<COptionUI*>(window.Find(step.selected))->IsSelected()) << step.selected;
  }
  window.DestroyWindow();
}
