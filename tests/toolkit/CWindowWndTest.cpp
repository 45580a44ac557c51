// The message model: sends from workers wait for the interface thread and return the
// handler's result; a destroyed window answers 0 at once; posts, timers, modal runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "tests/toolkit/ToolkitTestSupport.h"
#include "app/MessageTarget.h"
#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/WindowMessageTarget.h"

using namespace toolkit;

namespace {

// Lies at or above WM_USER, the bound from which PlainWindow's handler answers by itself instead
// of asking the base class.
constexpr uint32_t kQuestion = WM_USER + 3;  // 1027

// Records what reaches its handler so that a test can check content, order and thread. The fields
// have no lock: the handler fills them on the interface thread and the tests read them there too,
// so worker code must not touch them.
class PlainWindow : public CWindowWnd {
 public:
  std::vector<std::pair<uint32_t, WPARAM>> seen;
  std::thread::id handlerThread;
  int finalMessages = 0;

  // A user message is answered with 40 + wParam, which proves both directions at once: wParam 2
  // gives 42 and wParam 5 gives 45. None of the values used here can be mistaken for the 0 that a
  // destroyed window gives.
  LRESULT HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER) {
      handlerThread = std::this_thread::get_id();
      seen.emplace_back(message, wParam);
      return 40 + wParam;
    }
    // A tick is noted but still goes on to the base class, unlike the user messages above.
    if (message == WM_TIMER) seen.emplace_back(message, wParam);
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }

 protected:
  std::string GetWindowClassName() const override { return "PlainWindow"; }
  // Counted rather than flagged, so that a test can demand exactly one final message for each
  // destruction.
  void OnFinalMessage() override { ++finalMessages; }
};

TEST(CWindowWndTest, WorkerSendWaitsForTheInterfaceThreadAndGetsTheResult) {
  PlainWindow window;
  ASSERT_TRUE(window.Create(nullptr, "plain", WS_POPUP, 0, 0, 0, 100, 100));
  // Neither the handler nor a destroyed window gives -1 here, so any other value means that the
  // send has returned.
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = window.SendMessage(kQuestion, 2, 0); });
  // Events must be pumped before the join. The worker stays inside SendMessage until this thread
  // handles the message, so joining first would leave each thread waiting for the other.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return result.load() != -1; }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_EQ(window.handlerThread, std::this_thread::get_id());
  // From the interface thread itself a send is a direct call.
  EXPECT_EQ(window.SendMessage(kQuestion, 5, 0), 45);
  window.DestroyWindow();
}

TEST(CWindowWndTest, SendToAWindowDestroyedWhileTheWorkerWaitsReturnsZero) {
  PlainWindow window;
  ASSERT_TRUE(window.Create(nullptr, "plain", WS_POPUP, 0, 0, 0, 100, 100));
  std::atomic<bool> started{false};
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] {
    started = true;
    result = window.GetHandle().SendMessage(kQuestion, 1, 0);
  });
  while (!started) std::this_thread::yield();
  // No events are processed here: the send cannot have been handled. Whether the worker is
  // already waiting or not yet posting, destruction must release it with 0.
  window.DestroyWindow();
  worker.join();
  // Had the handler run, wParam 1 would have given 41 here and left an entry in seen.
  EXPECT_EQ(result.load(), 0);
  EXPECT_TRUE(window.seen.empty());
  EXPECT_EQ(window.finalMessages, 1);
}

TEST(CWindowWndTest, HandleOfAGoneWindowAnswersZeroAndFalse) {
  WindowHandle handle;
  {
    // The window lives only in this inner scope while the handle outlives it. DestroyWindow is not
    // called, so deleting the object has to be enough to invalidate the handle.
    auto window = std::make_unique<PlainWindow>();
    ASSERT_TRUE(window->Create(nullptr, "plain", WS_POPUP, 0, 0, 0, 50, 50));
    handle = window->GetHandle();
    EXPECT_TRUE(handle.IsWindow());
    EXPECT_TRUE(handle.PostMessage(kQuestion, 1, 0));  // queued, then dropped with the window
  }
  EXPECT_FALSE(handle.IsWindow());
  // Both start at the opposite of what is expected, so the checks cannot pass on untouched values.
  // Plain variables are enough because the worker is joined before they are read.
  LRESULT fromWorker = -1;
  bool posted = true;
  std::thread worker([&] {
    fromWorker = handle.SendMessage(kQuestion, 1, 0);
    posted = handle.PostMessage(kQuestion, 1, 0);
  });
  worker.join();
  EXPECT_EQ(fromWorker, 0);
  EXPECT_FALSE(posted);
  toolkit_test::PumpEvents();  // the queued post must not reach the deleted window
}

TEST(CWindowWndTest, PostsArriveInOrderOnTheInterfaceThread) {
  PlainWindow window;
  ASSERT_TRUE(window.Create(nullptr, "plain", WS_POPUP, 0, 0, 0, 100, 100));
  std::thread worker([&] {
    for (int i = 0; i < 5; ++i) window.PostMessage(kQuestion, i, 0);
  });
  // Joining before pumping works here because a post, unlike a send, does not wait for its
  // handler. After the join all five messages are queued, and none may have been handled yet.
  worker.join();
  EXPECT_TRUE(window.seen.empty());
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return window.seen.size() == 5; }));
  // The worker put its loop counter into wParam, so the entry at index i must carry i; a swapped
  // or lost message shows up here.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(window.seen[static_cast<size_t>(i)].second, i);
  window.DestroyWindow();
}

TEST(CWindowWndTest, TimersTickByIdUntilKilled) {
  PlainWindow window;
  ASSERT_TRUE(window.Create(nullptr, "plain", WS_POPUP, 0, 0, 0, 100, 100));
  // The id 7 comes back as the wParam of WM_TIMER, which is how a handler tells several timers
  // apart.
  ASSERT_TRUE(window.SetTimer(7, 1));
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !window.seen.empty(); }));
  EXPECT_EQ(window.seen.front(), (std::pair<uint32_t, WPARAM>{WM_TIMER, 7}));
  EXPECT_TRUE(window.KillTimer(7));
  // The second call finds no timer under this id any more and must report that.
  EXPECT_FALSE(window.KillTimer(7));
  // A tick that was already on its way may still arrive in this first pump, so it is let through
  // and cleared. Whatever the second pump records could then only come from a timer that is still
  // running.
  toolkit_test::PumpEvents();
  window.seen.clear();
  toolkit_test::PumpEvents();
  EXPECT_TRUE(window.seen.empty());
  window.DestroyWindow();
}

TEST(CWindowWndTest, ShowModalReturnsTheCloseCode) {
  PlainWindow parent;
  ASSERT_TRUE(parent.Create(nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 200));
  PlainWindow box;
  ASSERT_TRUE(box.Create(&parent, "box", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 100, 100));
  bool parentDisabledDuringRun = false;
  // ShowModal does not return until the run ends, so the closing step is queued beforehand. A zero
  // timer fires only once events are processed, which here means inside the modal run, the one
  // moment when the parent's disabled state can be observed.
  QTimer::singleShot(0, [&] {
    parentDisabledDuringRun = !parent.GetHWND()->isEnabled();
    box.Close(7);
  });
  EXPECT_EQ(box.ShowModal(), 7);
  EXPECT_TRUE(parentDisabledDuringRun);
  EXPECT_TRUE(parent.GetHWND()->isEnabled());
  // Close has already destroyed the box by the time ShowModal returns, so only the parent is left
  // to destroy below.
  EXPECT_FALSE(box.IsWindow());
  EXPECT_EQ(box.finalMessages, 1);
  parent.DestroyWindow();
}

TEST(CWindowWndTest, QuitMessageEndsTheModalRunAndKeepsTheWindow) {
  PlainWindow window;
  ASSERT_TRUE(window.Create(nullptr, "main", WS_POPUP, 0, 0, 0, 100, 100));
  // Queued for the same reason as a Close would be: it has to arrive while ShowModal is processing
  // events.
  QTimer::singleShot(0, [] { PostQuitMessage(0); });
  EXPECT_EQ(window.ShowModal(), 0);
  // Ending the run by a quit message leaves the window alive, unlike Close, so the test destroys
  // it itself.
  EXPECT_TRUE(window.IsWindow());
  window.DestroyWindow();
}

TEST(CWindowWndTest, SystemCloseGoesThroughCloseAndDestroysTheWindow) {
  PlainWindow window;
  ASSERT_TRUE(window.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100));
  // No events are pumped between this call and the checks, so the window must be gone by the time
  // close returns.
  window.GetHWND()->close();  // what the window manager's close does
  EXPECT_FALSE(window.IsWindow());
  EXPECT_EQ(window.finalMessages, 1);
}

}  // namespace

namespace {

// Keeps each focus change together with the other window involved, which arrives as a pointer in
// wParam.
class FocusWindow : public CWindowWnd {
 public:
  std::vector<std::pair<uint32_t, CWindowWnd*>> focus;
  std::vector<std::string> dropped;
  LRESULT HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KILLFOCUS || message == WM_SETFOCUS)
      focus.emplace_back(message, reinterpret_cast<CWindowWnd*>(wParam));
    // Here wParam carries the address of a list of paths. The list is copied, so a test can read
    // it after the message has returned.
    if (message == WM_DROPFILES) dropped = *reinterpret_cast<const std::vector<std::string>*>(wParam);
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }

 protected:
  std::string GetWindowClassName() const override { return "FocusWindow"; }
};

TEST(CWindowWndTest, KillFocusNamesTheWindowThatGetsTheFocus) {
  FocusWindow first, second;
  ASSERT_TRUE(first.Create(nullptr, "first", WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100));
  // The first window must really hold the focus before the second appears, or it would have none
  // to lose.
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !first.focus.empty(); }));
  ASSERT_TRUE(second.Create(nullptr, "second", WS_POPUP | WS_VISIBLE, 0, 200, 0, 100, 100));
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return !second.focus.empty(); }));
  ASSERT_FALSE(first.focus.empty());
  // The last record counts, since the first window gained the focus before losing it. The pointers
  // are mirrored: the loser is told who gains, and the gainer is told who lost.
  EXPECT_EQ(first.focus.back(), (std::pair<uint32_t, CWindowWnd*>{WM_KILLFOCUS, &second}));
  EXPECT_EQ(second.focus.back(), (std::pair<uint32_t, CWindowWnd*>{WM_SETFOCUS, &first}));
  second.DestroyWindow();
  first.DestroyWindow();
}

TEST(CWindowWndTest, DroppedFilesArriveAsPathsWhenAccepted) {
  FocusWindow window;
  ASSERT_TRUE(window.Create(nullptr, "drop", WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/a b.mp4"), QUrl::fromLocalFile("/tmp/folder")});
  // A drag enters before it drops, so both events are sent in that order. sendEvent delivers at
  // once, which is why the result can be checked without pumping.
  auto drop = [&] {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.GetHWND(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.GetHWND(), &event);
  };
  // The same drop runs before and after DragAcceptFiles, so the flag is the only difference
  // between the two outcomes.
  drop();
  EXPECT_TRUE(window.dropped.empty()) << "a window that does not accept files gets none";
  window.DragAcceptFiles(true);
  drop();
  EXPECT_EQ(window.dropped, (std::vector<std::string>{"/tmp/a b.mp4", "/tmp/folder"}));
  window.DestroyWindow();
}

}  // namespace

namespace {

TEST(WindowMessageTargetTest, CoreSeamReachesTheWindowUntilItIsGone) {
  auto window = std::make_unique<PlainWindow>();
  ASSERT_TRUE(window->Create(nullptr, "main", WS_POPUP, 0, 0, 0, 100, 100));
  WindowMessageTarget target(window->GetHandle());
  // The seam keeps working with a pointer to this local object, so it is reset to null at the end,
  // before the target goes out of scope.
  app::SetMainMessageTarget(&target);
  std::atomic<intptr_t> answer{-1};
  std::thread worker([&] { answer = app::SendToMain(kQuestion, 3, 0); });
  ASSERT_TRUE(toolkit_test::PumpUntil([&] { return answer.load() != -1; }));
  worker.join();
  EXPECT_EQ(answer.load(), 43);
  // Only the window goes; the target stays registered and now holds the handle of a window that is
  // gone.
  window.reset();
  // Nothing is pumped before the join, so this send has to return without help from the interface
  // thread. The answer still holds 43 from the first send, so a 0 can only come from this one.
  std::thread late([&] { answer = app::SendToMain(kQuestion, 3, 0); });
  late.join();
  EXPECT_EQ(answer.load(), 0);
  EXPECT_FALSE(app::PostToMain(kQuestion, 0, 0));
  app::SetMainMessageTarget(nullptr);
}

}  // namespace
