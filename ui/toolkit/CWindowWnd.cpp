/*
 * Maps a Win32-style window onto a frameless Qt widget. Messages sent or posted through the
 * channel reach Dispatch or OnPosted on the interface thread, which drop them once the widget is
 * gone and otherwise call the virtual HandleMessage; DefWindowProc supplies the default behaviour.
 * Create registers the widget and opens the channel before WM_CREATE, and DestroyWindow closes the
 * channel before WM_DESTROY. Handlers may destroy the window or delete its object, so code that
 * goes on after a message tests m_pWidget or a copy of m_alive. Modal loops and the main loop
 * share one list, which PostQuitMessage walks.
 */
#include "ui/toolkit/CWindowWnd.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/HostWidget.h"
#include "ui/toolkit/TextCodec.h"

namespace toolkit {

// Lives on the stack of ShowModal, with m_pModal pointing to it meanwhile. The closed flag tells a
// code given by a posted WM_CLOSE from a loop ended by other means.
struct ModalRun {
  QEventLoop loop;
  int result = 0;
  bool closed = false;
};

namespace {

// Loops that PostQuitMessage ends, innermost last.
std::vector<QEventLoop*>& RunningLoops() {
  static std::vector<QEventLoop*> loops;
  return loops;
}
std::atomic<int> g_quitCode{0};

std::unordered_map<const QWidget*, CWindowWnd*>& WindowsByWidget() {
  static std::unordered_map<const QWidget*, CWindowWnd*> windows;
  return windows;
}

std::map<int, std::string>& Icons() {
  static std::map<int, std::string> icons;
  return icons;
}

// Searches by native window handle, since focus changes report a QWindow while the map is keyed by
// widget. Null when the handle belongs to no registered window.
CWindowWnd* WindowOf(QWindow* window) {
  if (!window) return nullptr;
  for (const auto& [widget, wnd] : WindowsByWidget())
    if (widget->windowHandle() == window) return wnd;
  return nullptr;
}

// Focus moves between windows arrive as WM_KILLFOCUS (with the window getting the focus)
// and WM_SETFOCUS (with the window losing it).
void WatchFocus() {
  // Connects once per process, however many windows are created; without an application object it
  // leaves the flag unset, so a later Create tries again.
  static bool watching = false;
  if (watching || !qGuiApp) return;
  watching = true;
  // A QPointer turns null when its QWindow is destroyed, so a window that died while focused is
  // not looked up through a stale pointer.
  static QPointer<QWindow> previous;
  QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [](QWindow* now) {
    QPointer<QWindow> before = previous;
    QPointer<QWindow> after = now;
    previous = now;
    CWindowWnd* losing = WindowOf(before.data());
    CWindowWnd* gaining = WindowOf(after.data());
    // Also true when both are null, as when focus moves between windows that are not in the map.
    if (losing == gaining) return;
    if (losing) losing->HandleMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(gaining), 0);
    // Looked up again: the handler may have destroyed either window.
    losing = WindowOf(before.data());
    gaining = WindowOf(after.data());
    if (gaining) gaining->HandleMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(losing), 0);
  });
}

QScreen* ScreenAt(UiPoint pt) {
  QScreen* screen = QGuiApplication::screenAt(QPoint(pt.x, pt.y));
  return screen ? screen : QGuiApplication::primaryScreen();
}

// QRect::right() is the last column inside, while UiRect ends one past it: left 10 and width 100
// give right 110, not 109.
UiRect ToUiRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

// The call captures a bare window pointer, so it depends on the channel being closed before the
// window goes; DestroyWindow and the destructor both see to that.
LRESULT WindowHandle::SendMessage(uint32_t message, WPARAM wParam, LPARAM lParam) const {
  CWindowWnd* window = window_;
  return channel_.Call([window, message, wParam, lParam] { return window->Dispatch(message, wParam, lParam); });
}

bool WindowHandle::PostMessage(uint32_t message, WPARAM wParam, LPARAM lParam) const {
  CWindowWnd* window = window_;
  return channel_.Post([window, message, wParam, lParam] { window->OnPosted(message, wParam, lParam); });
}

CWindowWnd::CWindowWnd() : m_alive(std::make_shared<bool>(true)) {}

// Clearing the flag tells callers further up the stack, which hold their own copy of the pointer,
// that this object must not be touched again. WM_DESTROY and OnFinalMessage are not issued from
// here.
CWindowWnd::~CWindowWnd() {
  *m_alive = false;
  // The derived parts are gone: no more messages, just take the window down.
  if (m_channel) m_channel->Close();
  for (auto& [id, timer] : m_timers) delete timer;
  m_timers.clear();
  if (m_pModal) m_pModal->loop.exit();
  if (m_pWidget) {
    WindowsByWidget().erase(m_pWidget);
    m_pWidget->Detach();
    m_pWidget->hide();
    // While the widget is handling an event its own code is still on the stack, so deletion waits
    // for the event loop.
    if (m_pWidget->InEvent()) m_pWidget->deleteLater();
    else delete m_pWidget;
    m_pWidget = nullptr;
  }
}

QWidget* CWindowWnd::GetHWND() const { return m_pWidget; }

// Before the first Create there is no channel and the handle is empty. After destruction the
// closed channel is kept, so handles taken then report that the window is gone.
WindowHandle CWindowWnd::GetHandle() const {
  if (!m_channel) return {};
  return WindowHandle(m_channel->GetHandle(), const_cast<CWindowWnd*>(this));
}

CWindowWnd* CWindowWnd::FromWidget(const QWidget* widget) {
  auto it = WindowsByWidget().find(widget);
  return it == WindowsByWidget().end() ? nullptr : it->second;
}

// Builds the widget, announces it with WM_CREATE, then settles limits, position and size before
// showing it. Returns false if a window already exists, if WM_CREATE answers -1, or if the window
// is destroyed on the way.
bool CWindowWnd::Create(CWindowWnd* parent, const std::string& name, uint32_t style, uint32_t exStyle,
                        int x, int y, int cx, int cy) {
  if (m_pWidget) return false;
  WatchFocus();
  m_pParent = parent;
  m_dwStyle = style;
  m_dwExStyle = exStyle;
  m_bDestroying = false;
  // Values no real window has, so the first NotifyGeometry is sure to send WM_SIZE, also when the
  // object is created a second time.
  m_lastSize = {-1, -1};
  m_lastSizeKind = -1;
  m_pWidget = new HostWidget(this);
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  m_pWidget->setWindowFlags(flags);
  if (exStyle & WS_EX_LAYERED) {
    m_pWidget->setAttribute(Qt::WA_TranslucentBackground, true);
    m_pWidget->setAttribute(Qt::WA_NoSystemBackground, true);
  }
  m_pWidget->setAcceptDrops(exStyle & WS_EX_ACCEPTFILES);
  m_pWidget->setWindowTitle(AnsiToQString(name));
  m_pWidget->setObjectName(QString::fromStdString(GetWindowClassName()));
  if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT && cx > 0 && cy > 0) m_pWidget->resize(cx, cy);
  if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) m_pWidget->move(x, y);
  // Forces the native window into being; until then windowHandle() may be null, and the transient
  // parent below could not be set.
  m_pWidget->winId();
  if (parent && parent->m_pWidget && parent->m_pWidget->windowHandle() && m_pWidget->windowHandle())
    m_pWidget->windowHandle()->setTransientParent(parent->m_pWidget->windowHandle());
  WindowsByWidget()[m_pWidget] = this;
  m_channel = std::make_unique<UiThreadChannel>();

  // The WM_CREATE handler may delete this object, so the flag is held in a local that outlives it.
  std::shared_ptr<bool> alive = m_alive;
  if (HandleMessage(WM_CREATE, 0, 0) == -1) {
    if (*alive) DestroyWindow();
    return false;
  }
  if (!*alive || !m_pWidget) return false;
  // Asked after WM_CREATE, so that the handler has had the chance to set up what determines the
  // minimum size.
  ApplyMinMaxInfo();
  KeepInsideWorkArea();
  NotifyGeometry();
  if (m_pWidget && (style & WS_VISIBLE)) ShowWindow(true, true);
  return m_pWidget != nullptr;
}

// Lets the handler fill in a MinMaxInfo on this stack frame, then turns the track sizes into
// widget limits. The pointer is valid only during the call. A minimum height of 900 on a work area
// 768 high becomes 768.
void CWindowWnd::ApplyMinMaxInfo() {
  if (!m_pWidget) return;
  MinMaxInfo info;
  const UiRect work = GetWorkArea({GetWindowRect().left, GetWindowRect().top});
  info.ptMaxSize = {work.GetWidth(), work.GetHeight()};
  HandleMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (!m_pWidget) return;
  // One positive dimension is enough. KeepInsideWorkArea does nothing unless this is set.
  m_bLayoutMinimum = info.ptMinTrackSize.x > 0 || info.ptMinTrackSize.y > 0;
  // A minimum larger than the work area would hold part of the window off the screen
  // for good: the screen wins.
  if (m_bLayoutMinimum)
    m_pWidget->setMinimumSize(std::clamp(info.ptMinTrackSize.x, 0, std::max(0, work.GetWidth())),
                              std::clamp(info.ptMinTrackSize.y, 0, std::max(0, work.GetHeight())));
  // Both dimensions must be positive; otherwise the widget's present maximum stays.
  if (info.ptMaxTrackSize.x > 0 && info.ptMaxTrackSize.y > 0)
    m_pWidget->setMaximumSize(info.ptMaxTrackSize.x, info.ptMaxTrackSize.y);
}

void CWindowWnd::OnScreenChanged() {
  // Limits come first: a minimum left from a larger screen would keep the widget from shrinking to
  // the new work area.
  ApplyMinMaxInfo();
  KeepInsideWorkArea();
}

void CWindowWnd::KeepInsideWorkArea() {
  if (!m_pWidget || !m_bLayoutMinimum || IsMaximized() || IsMinimized()) return;
  const UiRect self = GetWindowRect();
  // The centre of the window decides which screen counts when it straddles two.
  const UiRect work = GetWorkArea({self.left + self.GetWidth() / 2, self.top + self.GetHeight() / 2});
  if (work.IsEmpty()) return;
  // Shrinking before placing keeps the upper bound of each clamp at or above its lower one. On a
  // work area from 0 to 1280, a window 500 wide at 1000 moves to 780.
  const int width = std::min(self.GetWidth(), work.GetWidth());
  const int height = std::min(self.GetHeight(), work.GetHeight());
  const int x = std::clamp(self.left, work.left, work.right - width);
  const int y = std::clamp(self.top, work.top, work.bottom - height);
  if (x == self.left && y == self.top && width == self.GetWidth() && height == self.GetHeight()) return;
  MoveWindow(x, y, width, height);
}

// Sends WM_SIZE when the size or the minimised, maximised or restored state differs from the last
// report; a mere move sends nothing.
void CWindowWnd::NotifyGeometry() {
  if (!m_pWidget) return;
  const int kind = m_pWidget->isMinimized() ? SIZE_MINIMIZED : m_pWidget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
  const UiSize size{m_pWidget->width(), m_pWidget->height()};
  if (kind == m_lastSizeKind && size == m_lastSize) return;
  // Stored before the message goes out, so a handler that comes back here with unchanged geometry
  // does not start another round.
  m_lastSizeKind = kind;
  m_lastSize = size;
  Dispatch(WM_SIZE, kind, MakeSizeParam(size.cx, size.cy));
  // After the handlers: a paint manager's round corner would otherwise widen the region
  // to the whole window again.
  if (m_pWidget && m_bInsetRgn) ApplyInsetRgn();
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  if (!m_pWidget) return;
  if (!show) {
    m_pWidget->hide();
    return;
  }
  // Qt reads this attribute while showing, so it has to be set before show().
  m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating, !takeFocus);
  m_pWidget->show();
  NotifyGeometry();
  // The size handler may have destroyed the window, hence the second test.
  if (takeFocus && m_pWidget) {
    m_pWidget->raise();
    m_pWidget->activateWindow();
  }
}

// Disables the parent, shows the window and blocks in a nested loop. Close(2) is posted as
// WM_CLOSE, OnPosted stores 2, the default handling destroys the window and ends the loop, and 2
// is returned.
int CWindowWnd::ShowModal() {
  if (!m_pWidget) return -1;
  std::shared_ptr<bool> alive = m_alive;
  QPointer<QWidget> parentWidget = m_pParent ? m_pParent->GetHWND() : nullptr;
  // A parent already disabled, for instance by an outer modal window, must stay disabled
  // afterwards. The QPointer covers a parent widget destroyed while the loop runs.
  const bool parentWasEnabled = parentWidget && parentWidget->isEnabled();
  if (parentWidget) parentWidget->setEnabled(false);
  ModalRun run;
  m_pModal = &run;
  ShowWindow(true, true);
  RunningLoops().push_back(&run.loop);
  if (m_pWidget) run.loop.exec();
  RunningLoops().erase(std::remove(RunningLoops().begin(), RunningLoops().end(), &run.loop), RunningLoops().end());
  // The object may have been deleted inside the loop, so its member is cleared only if it still
  // exists; run itself is local and can be read either way.
  if (*alive) m_pModal = nullptr;
  if (parentWidget && parentWasEnabled) {
    parentWidget->setEnabled(true);
    parentWidget->activateWindow();
  }
  return run.closed ? run.result : g_quitCode.load();
}

void CWindowWnd::Close(int code) {
  if (!m_pWidget) return;
  // Posted, so the handler that asks for closing finishes before the window goes. The code travels
  // in wParam.
  PostMessage(WM_CLOSE, code, 0);
}

// Tears the window down in a fixed order: WM_DESTROY while the widget still exists, then the
// widget, then WM_NCDESTROY and OnFinalMessage without it. The m_bDestroying flag stops a
// WM_DESTROY handler from starting over.
void CWindowWnd::DestroyWindow() {
  if (!m_pWidget || m_bDestroying) return;
  m_bDestroying = true;
  std::shared_ptr<bool> alive = m_alive;
  // Closing the channel first: from here on, workers' sends and posts return 0 at once.
  m_channel->Close();
  for (auto& [id, timer] : m_timers) delete timer;
  m_timers.clear();
  HandleMessage(WM_DESTROY, 0, 0);
  if (!*alive) return;
  HostWidget* widget = m_pWidget;
  // Cleared before the widget is hidden and deleted, so anything called back meanwhile finds no
  // window.
  m_pWidget = nullptr;
  WindowsByWidget().erase(widget);
  widget->Detach();
  widget->hide();
  if (widget->InEvent()) widget->deleteLater();
  else delete widget;
  if (m_pModal) {
    // exit() only marks the loop as finished; ShowModal resumes once the current handlers have
    // returned.
    m_pModal->loop.exit();
    m_pModal = nullptr;
  }
  m_bDestroying = false;
  // Called directly because Dispatch drops messages when there is no widget.
  HandleMessage(WM_NCDESTROY, 0, 0);
  if (!*alive) return;
  // Must stay last, as the object may delete itself there.
  OnFinalMessage();
}

// Centres over a visible, unminimised parent, otherwise in the work area under the cursor, and
// then pulls the result into the work area.
void CWindowWnd::CenterWindow() {
  if (!m_pWidget) return;
  const UiRect self = GetWindowRect();
  UiRect area;
  if (m_pParent && m_pParent->IsWindowVisible() && !m_pParent->IsMinimized()) area = m_pParent->GetWindowRect();
  else area = GetWorkArea(GetCursorPos());
  const UiRect work = GetWorkArea({area.left + area.GetWidth() / 2, area.top + area.GetHeight() / 2});
  int x = area.left + (area.GetWidth() - self.GetWidth()) / 2;
  int y = area.top + (area.GetHeight() - self.GetHeight()) / 2;
  // The left edge wins when the window is too wide: 1400 on a work area from 0 to 1280 gives -60,
  // then -120, and finally 0. The next line does the same for the top.
  x = std::max(work.left, std::min(x, work.right - self.GetWidth()));
  y = std::max(work.top, std::min(y, work.bottom - self.GetHeight()));
  MoveWindow(x, y);
}

void CWindowWnd::RegisterIcon(int resourceId, const std::string& image) { Icons()[resourceId] = image; }

void CWindowWnd::SetIcon(int resourceId) {
  if (!m_pWidget) return;
  auto it = Icons().find(resourceId);
  if (it == Icons().end()) return;
  QIcon icon;
  // Loads the image for normal and double pixel density, so Qt can pick the one that suits the
  // screen. An image that fails to load is skipped.
  for (double ratio : {1.0, 2.0})
    if (const TImageInfo* info = CPaintManagerUI::GetImageEx(it->second, 0, ratio))
      icon.addPixmap(QPixmap::fromImage(info->image));
  if (!icon.isNull()) m_pWidget->setWindowIcon(icon);
}

LRESULT CWindowWnd::SendMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!m_channel) return 0;
  return GetHandle().SendMessage(message, wParam, lParam);
}

bool CWindowWnd::PostMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!m_channel) return false;
  return GetHandle().PostMessage(message, wParam, lParam);
}

LRESULT CWindowWnd::Dispatch(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!m_pWidget) return 0;
  return HandleMessage(message, wParam, lParam);
}

// A message can still be queued when the window goes, so the widget is tested on arrival.
void CWindowWnd::OnPosted(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!m_pWidget) return;
  // Stored before the handler runs, because destroying the window there clears m_pModal.
  if (message == WM_CLOSE && m_pModal) {
    m_pModal->result = static_cast<int>(wParam);
    m_pModal->closed = true;
  }
  HandleMessage(message, wParam, lParam);
}

// Starts a repeating timer that arrives as WM_TIMER with the id in wParam. An id already in use is
// restarted with the new interval; a negative interval is refused.
bool CWindowWnd::SetTimer(int id, int milliseconds) {
  if (!m_pWidget || milliseconds < 0) return false;
  KillTimer(id);
  auto* timer = new QTimer();
  timer->setInterval(milliseconds);
  QObject::connect(timer, &QTimer::timeout, [this, id] { Dispatch(WM_TIMER, id, 0); });
  m_timers[id] = timer;
  timer->start();
  return true;
}

bool CWindowWnd::KillTimer(int id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return false;
  QTimer* timer = it->second;
  // Out of the map first, so a later DestroyWindow cannot delete the same timer a second time.
  m_timers.erase(it);
  timer->stop();
  // A timer may kill itself from its own timeout.
  timer->deleteLater();
  return true;
}

void CWindowWnd::SetExStyle(uint32_t exStyle) {
  // The exclusive or leaves the bits that differ. Topmost goes through SetTopmost because changing
  // it re-shows the window, which is worth avoiding when nothing changed.
  const bool topmostChanged = (exStyle ^ m_dwExStyle) & WS_EX_TOPMOST;
  m_dwExStyle = exStyle;
  if (m_pWidget) m_pWidget->setAcceptDrops(exStyle & WS_EX_ACCEPTFILES);
  if (topmostChanged) SetTopmost(exStyle & WS_EX_TOPMOST);
}

std::string CWindowWnd::GetWindowText() const {
  return m_pWidget ? QStringToAnsi(m_pWidget->windowTitle()) : std::string();
}

void CWindowWnd::SetWindowText(const std::string& text) {
  if (m_pWidget) m_pWidget->setWindowTitle(AnsiToQString(text));
}

UiRect CWindowWnd::GetWindowRect() const {
  if (!m_pWidget) return {};
  return ToUiRect(m_pWidget->geometry());
}

UiRect CWindowWnd::GetRestoredRect() const {
  if (!m_pWidget) return {};
  if (!m_pWidget->isMaximized() && !m_pWidget->isMinimized()) return ToUiRect(m_pWidget->geometry());
  return ToUiRect(m_pWidget->normalGeometry());
}

UiRect CWindowWnd::GetClientRect() const {
  if (!m_pWidget) return {};
  return {0, 0, m_pWidget->width(), m_pWidget->height()};
}

// Negative sizes become 0. NotifyGeometry runs before returning, so WM_SIZE has been handled by
// then if the size changed.
void CWindowWnd::MoveWindow(int x, int y, int cx, int cy) {
  if (!m_pWidget) return;
  m_pWidget->setGeometry(x, y, std::max(0, cx), std::max(0, cy));
  NotifyGeometry();
}

void CWindowWnd::MoveWindow(int x, int y) {
  if (m_pWidget) m_pWidget->move(x, y);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!m_pWidget) return;
  m_pWidget->resize(std::max(0, cx), std::max(0, cy));
  NotifyGeometry();
}

bool CWindowWnd::IsMaximized() const { return m_pWidget && m_pWidget->isMaximized(); }
bool CWindowWnd::IsMinimized() const { return m_pWidget && m_pWidget->isMinimized(); }

void CWindowWnd::Unminimize() {
  if (!m_pWidget || !m_pWidget->isMinimized()) return;
  // Minimising keeps the maximised flag beside the minimised one; dropping only the
  // latter restores what the window was.
  m_pWidget->setWindowState(m_pWidget->windowState() & ~Qt::WindowMinimized);
  NotifyGeometry();
}
bool CWindowWnd::IsWindowVisible() const { return m_pWidget && m_pWidget->isVisible(); }
bool CWindowWnd::IsTopmost() const { return m_pWidget && (m_pWidget->windowFlags() & Qt::WindowStaysOnTopHint); }

void CWindowWnd::SetTopmost(bool topmost) {
  // The style bit is kept in step even when there is no widget or its flag already matches.
  if (topmost) m_dwExStyle |= WS_EX_TOPMOST;
  else m_dwExStyle &= ~WS_EX_TOPMOST;
  if (!m_pWidget || IsTopmost() == topmost) return;
  // Changing window flags hides a Qt window; bring it back where it was.
  const bool visible = m_pWidget->isVisible();
  const QRect geometry = m_pWidget->geometry();
  m_pWidget->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  m_pWidget->setGeometry(geometry);
  if (visible) {
    // Bringing the window back must not take the focus from the one that has it.
    m_pWidget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    m_pWidget->show();
  }
}

void CWindowWnd::SetForegroundWindow() {
  if (!m_pWidget) return;
  m_pWidget->raise();
  m_pWidget->activateWindow();
}

void CWindowWnd::DragAcceptFiles(bool accept) {
  SetExStyle(accept ? (m_dwExStyle | WS_EX_ACCEPTFILES) : (m_dwExStyle & ~WS_EX_ACCEPTFILES));
}

void CWindowWnd::SetWindowRgn(const UiRect& rc) {
  m_bInsetRgn = false;
  if (m_pWidget) m_pWidget->setMask(QRegion(rc.left, rc.top, rc.GetWidth(), rc.GetHeight()));
}

void CWindowWnd::SetWindowRoundRgn(const UiRect& rc, int ellipseWidth, int ellipseHeight) {
  // An explicit shape ends the inset mode; otherwise the next size change would replace it.
  m_bInsetRgn = false;
  ApplyRoundRgn(rc, ellipseWidth, ellipseHeight);
}

// Sets the mask without touching m_bInsetRgn, so ApplyInsetRgn can use it too. The ellipse sizes
// are full diameters, halved into radii: 10 gives corners of radius 5. Zero or less in either
// gives a plain rectangle.
void CWindowWnd::ApplyRoundRgn(const UiRect& rc, int ellipseWidth, int ellipseHeight) {
  if (!m_pWidget) return;
  if (ellipseWidth <= 0 || ellipseHeight <= 0) {
    m_pWidget->setMask(QRegion(rc.left, rc.top, rc.GetWidth(), rc.GetHeight()));
    return;
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(rc.left, rc.top, rc.GetWidth(), rc.GetHeight()), ellipseWidth / 2.0, ellipseHeight / 2.0);
  m_pWidget->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void CWindowWnd::ClearWindowRgn() {
  m_bInsetRgn = false;
  if (m_pWidget) m_pWidget->clearMask();
}

void CWindowWnd::SetWindowInsetRgn(int inset, int ellipseWidth, int ellipseHeight) {
  m_bInsetRgn = true;
  m_nRgnInset = std::max(0, inset);
  m_szRgnRound = {ellipseWidth, ellipseHeight};
  ApplyInsetRgn();
}

void CWindowWnd::ApplyInsetRgn() {
  if (!m_pWidget) return;
  UiRect rc = GetClientRect();
  // A client area of 200 by 100 with an inset of 8 gives the region from 8,8 to 192,92.
  rc.Deflate({m_nRgnInset, m_nRgnInset, m_nRgnInset, m_nRgnInset});
  // A window smaller than twice the inset shows nothing rather than a turned-over region.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  ApplyRoundRgn(rc, m_szRgnRound.cx, m_szRgnRound.cy);
}

bool CWindowWnd::HasWindowRgn() const { return m_pWidget && !m_pWidget->mask().isEmpty(); }

void CWindowWnd::UpdateLayeredWindow(const QImage& image) {
  m_layeredImage = image;
  if (m_pWidget) m_pWidget->update();
}

UiPoint CWindowWnd::GetCursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

UiRect CWindowWnd::GetWorkArea(UiPoint pt) {
  QScreen* screen = ScreenAt(pt);
  // The fixed rectangle serves when Qt reports no screen at all; a point outside the screens
  // already falls back to the primary one.
  return screen ? ToUiRect(screen->availableGeometry()) : UiRect{0, 0, 1024, 768};
}

UiRect CWindowWnd::GetMonitorRect(UiPoint pt) {
  QScreen* screen = ScreenAt(pt);
  return screen ? ToUiRect(screen->geometry()) : UiRect{0, 0, 1024, 768};
}

LRESULT CWindowWnd::HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(message, wParam, lParam);
}

// Answers 0 for messages it does not know, so a derived HandleMessage can pass on what it leaves
// unhandled.
LRESULT CWindowWnd::DefWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_SYSCOMMAND:
      if (!m_pWidget) return 0;
      // The low four bits are masked off before comparing, as Win32 reserves them for the system:
      // 0xF012 counts as 0xF010.
      switch (static_cast<int>(wParam) & 0xFFF0) {
        case SC_MINIMIZE: m_pWidget->showMinimized(); break;
        case SC_MAXIMIZE: m_pWidget->showMaximized(); break;
        case SC_RESTORE: m_pWidget->showNormal(); break;
        case SC_CLOSE: SendMessage(WM_CLOSE, 0, 0); break;
        default: break;
      }
      NotifyGeometry();
      return 0;
    case WM_NCLBUTTONDBLCLK:
      // Goes through HandleMessage, so a derived class sees the command as if it had come from
      // elsewhere. Without WS_MAXIMIZEBOX a double click on the caption does nothing.
      if (wParam == HTCAPTION && (m_dwStyle & WS_MAXIMIZEBOX))
        HandleMessage(WM_SYSCOMMAND, IsMaximized() ? SC_RESTORE : SC_MAXIMIZE, 0);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_NCACTIVATE:
      return 1;
    default:
      return 0;
  }
}

void PostQuitMessage(int code) {
  // Stored at once, while the loops end later; a second call before then replaces the code for
  // both.
  g_quitCode = code;
  // Queued, like a quit message: the caller's handler finishes first.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
    // Works on a copy of the list. Each loop is only marked here, and they then unwind from the
    // innermost outwards, each removing its own entry.
    const std::vector<QEventLoop*> loops = RunningLoops();
    for (QEventLoop* loop : loops) loop->exit(g_quitCode.load());
  }, Qt::QueuedConnection);
}

int RunMessageLoop() {
  QEventLoop loop;
  RunningLoops().push_back(&loop);
  loop.exec();
  RunningLoops().erase(std::remove(RunningLoops().begin(), RunningLoops().end(), &loop), RunningLoops().end());
  return g_quitCode.load();
}

}  // namespace toolkit
