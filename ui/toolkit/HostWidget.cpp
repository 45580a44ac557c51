/*
 * Passes a widget's Qt events to its CWindowWnd as window messages, translating coordinates, keys
 * and modifiers on the way. A message handler can destroy the window while the event is still
 * being handled; owner_ then turns null, so it is tested again after a Dispatch before its next
 * use. The widget itself outlives the event, because event() counts the handlers that are running.
 * Left presses and double clicks first ask the window through WM_NCHITTEST what lies under the
 * pointer. If the platform refuses a move or resize, the drag state set on the press steers later
 * mouse moves until the release.
 */
#include "ui/toolkit/HostWidget.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <vector>

#include "ui/toolkit/CWindowWnd.h"
#include "ui/toolkit/TextCodec.h"

namespace toolkit {
namespace {

// Keeps the widget's event depth while a handler runs, so a window destroyed from inside
// one of its own events deletes its widget only afterwards.
class EventScope {
 public:
  // Counts instead of setting a flag, because one event can be handled inside another; the depth
  // reaches zero only when the outermost handler returns.
  explicit EventScope(int& depth) : depth_(depth) { ++depth_; }
  ~EventScope() { --depth_; }

 private:
  int& depth_;
};

Qt::Edges EdgesForHit(int hit) {
  switch (hit) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
  }
}

// Drops the fraction, so (12.7, 30.2) becomes (12, 30). MakePointParam keeps 16 signed bits of
// each coordinate.
LPARAM ClientPoint(const QPointF& p) { return MakePointParam(static_cast<int>(p.x()), static_cast<int>(p.y())); }

int KeyState(Qt::KeyboardModifiers modifiers) {
  int state = 0;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

}  // namespace

// Letters and digits pass through because Qt's codes for them are the upper-case ASCII codes that
// the virtual keys use too. The function keys are consecutive in both sets, so an offset maps
// them: Key_F5 gives VK_F1 + 4. A result of 0 makes the callers send no key message.
int VirtualKeyFromQt(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
  }
}

HostWidget::HostWidget(CWindowWnd* owner) : QWidget(nullptr), owner_(owner) {
  // Without tracking, Qt reports moves only while a button is held, and neither the border cursors
  // nor hover messages would work.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

HostWidget::~HostWidget() = default;

bool HostWidget::event(QEvent* e) {
  // The deferred delete destroys this widget: nothing may touch it afterwards.
  if (e->type() == QEvent::DeferredDelete) return QWidget::event(e);
  // Opened only after the deferred-delete branch, because its destructor writes eventDepth_, which
  // must still exist then.
  EventScope scope(eventDepth_);
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::ScreenChangeInternal) {
    if (owner_) owner_->OnScreenChanged();
    CheckDeviceRatio();
  }
  return handled;
}

void HostWidget::CheckDeviceRatio() {
  const double ratio = devicePixelRatioF();
  // Comparing with the stored ratio makes this cheap to call on each paint, and lets a screen
  // change followed by a paint send a single message.
  if (paintedRatio_ == ratio) return;
  // The first reading is only recorded: there is no earlier density to have changed from.
  const bool changed = paintedRatio_ != 0;
  paintedRatio_ = ratio;
  if (!changed || !owner_) return;
  // 96 stands for a ratio of 1, so a ratio of 1.5 is sent as 144. The new ratio is already stored,
  // so a nested call during this message finds nothing to report.
  owner_->Dispatch(WM_DPICHANGED, static_cast<WPARAM>(std::lround(ratio * 96)), 0);
  update();
}

void HostWidget::paintEvent(QPaintEvent* e) {
  if (!owner_) return;
  // Not every platform reports a change of density as an event; a paint always shows it.
  CheckDeviceRatio();
  // CheckDeviceRatio may have dispatched WM_DPICHANGED, whose handler can detach the window.
  if (!owner_) return;
  QPainter painter(this);
  if (owner_->GetExStyle() & WS_EX_LAYERED) {
    // Source mode replaces the pixels together with their alpha. With normal blending the
    // transparent fill would change nothing and the previous image would show through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (!owner_->GetLayeredImage().isNull()) painter.drawImage(0, 0, owner_->GetLayeredImage());
    return;
  }
  const QRect r = e->rect();
  // UiRect excludes its right and bottom edges while QRect::right() is the last pixel inside. Left
  // 10 and width 5 must give 15 here, not the 14 that right() returns.
  UiRect paint{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  owner_->Dispatch(WM_PAINT, reinterpret_cast<WPARAM>(&painter), reinterpret_cast<LPARAM>(&paint));
}

void HostWidget::resizeEvent(QResizeEvent*) {
  if (owner_) owner_->NotifyGeometry();
}

void HostWidget::moveEvent(QMoveEvent*) {
  if (owner_) owner_->Dispatch(WM_MOVE, 0, MakePointParam(x(), y()));
}

void HostWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The window state can change without a resize event, as when minimizing, so the geometry is
  // reported from here too.
  if (owner_ && e->type() == QEvent::WindowStateChange) owner_->NotifyGeometry();
}

int HostWidget::HitTest(const QPoint& globalPos) {
  // With no window left the answer is plain client area, so no caption or border action follows
  // from it.
  if (!owner_) return HTCLIENT;
  return static_cast<int>(owner_->Dispatch(WM_NCHITTEST, 0, MakePointParam(globalPos.x(), globalPos.y())));
}

void HostWidget::UpdateCursor(int hit) {
  switch (hit) {
    case HTLEFT: case HTRIGHT: setCursor(Qt::SizeHorCursor); break;
    case HTTOP: case HTBOTTOM: setCursor(Qt::SizeVerCursor); break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: setCursor(Qt::SizeFDiagCursor); break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: setCursor(Qt::SizeBDiagCursor); break;
    default: unsetCursor(); break;
  }
}

bool HostWidget::StartPlatformDrag(int hit, const QPoint& globalPos) {
  QWindow* window = windowHandle();
  bool started = false;
  if (window) started = hit == HTCAPTION ? window->startSystemMove() : window->startSystemResize(EdgesForHit(hit));
  if (!started) {
    // No window manager move on this platform (offscreen, some X setups): move ourselves.
    dragHit_ = hit;
    // Pointer and geometry are both kept as they were at the press; mouseMoveEvent works out each
    // step from this pair.
    dragStart_ = globalPos;
    dragGeometry_ = geometry();
  }
  return true;
}

void HostWidget::mousePressEvent(QMouseEvent* e) {
  if (!owner_) return;
  const QPoint global = e->globalPosition().toPoint();
  if (e->button() == Qt::LeftButton) {
    const int hit = HitTest(global);
    // HitTest ran a handler, so owner_ is tested again. A press on the caption or a border ends
    // here and the window gets no WM_LBUTTONDOWN for it.
    if (owner_ && hit != HTCLIENT && hit != HTNOWHERE) {
      StartPlatformDrag(hit, global);
      return;
    }
    if (owner_) owner_->Dispatch(WM_LBUTTONDOWN, KeyState(e->modifiers()), ClientPoint(e->position()));
  } else if (e->button() == Qt::RightButton) {
    owner_->Dispatch(WM_RBUTTONDOWN, 0, ClientPoint(e->position()));
  }
}

void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!owner_ || e->button() != Qt::LeftButton) return;
  const QPoint global = e->globalPosition().toPoint();
  const int hit = HitTest(global);
  if (!owner_) return;
  if (hit == HTCAPTION) {
    owner_->Dispatch(WM_NCLBUTTONDBLCLK, hit, MakePointParam(global.x(), global.y()));
    return;
  }
  if (hit == HTCLIENT) owner_->Dispatch(WM_LBUTTONDBLCLK, 0, ClientPoint(e->position()));
}

void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
  // The press that began this drag was never sent as WM_LBUTTONDOWN, so its release is swallowed
  // too.
  if (dragHit_ != 0 && e->button() == Qt::LeftButton) {
    dragHit_ = 0;
    return;
  }
  if (!owner_) return;
  if (e->button() == Qt::LeftButton) owner_->Dispatch(WM_LBUTTONUP, 0, ClientPoint(e->position()));
  else if (e->button() == Qt::RightButton) owner_->Dispatch(WM_RBUTTONUP, 0, ClientPoint(e->position()));
}

void HostWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!owner_) return;
  const QPoint global = e->globalPosition().toPoint();
  if (dragHit_ != 0) {
    // Measured from the press, not from the previous move, so a step cut short by the minimum size
    // leaves no error behind in later ones.
    const QPoint delta = global - dragStart_;
    QRect g = dragGeometry_;
    if (dragHit_ == HTCAPTION) {
      move(g.topLeft() + delta);
      return;
    }
    const Qt::Edges edges = EdgesForHit(dragHit_);
    const QSize minimum = minimumSize();
    // The opposite edge stays put and the minimum size limits the moving one. QRect's right edge
    // is inclusive, hence the + 1: with right 399 and a minimum width of 200, left stops at 200,
    // which leaves exactly 200 pixels.
    if (edges & Qt::LeftEdge) g.setLeft(std::min(g.left() + delta.x(), g.right() - minimum.width() + 1));
    if (edges & Qt::RightEdge) g.setRight(std::max(g.right() + delta.x(), g.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge) g.setTop(std::min(g.top() + delta.y(), g.bottom() - minimum.height() + 1));
    if (edges & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + delta.y(), g.top() + minimum.height() - 1));
    setGeometry(g);
    return;
  }
  // The cursor follows the hit test only while no button is down, so it does not change in the
  // middle of a drag.
  if (e->buttons() == Qt::NoButton) UpdateCursor(HitTest(global));
  if (owner_) owner_->Dispatch(WM_MOUSEMOVE, 0, ClientPoint(e->position()));
}

void HostWidget::leaveEvent(QEvent*) {
  if (owner_) owner_->Dispatch(WM_MOUSELEAVE, 0, 0);
}

void HostWidget::wheelEvent(QWheelEvent* e) {
  if (!owner_) return;
  const QPoint global = e->globalPosition().toPoint();
  // Qt's angle delta is 120 for a usual wheel notch, the unit WM_MOUSEWHEEL expects, so it passes
  // unscaled.
  owner_->Dispatch(WM_MOUSEWHEEL, e->angleDelta().y(), MakePointParam(global.x(), global.y()));
}

void HostWidget::keyPressEvent(QKeyEvent* e) {
  if (!owner_) return;
  const int vk = VirtualKeyFromQt(e->key());
  // Shift+Tab arrives as its own key; it is Tab with Shift held.
  int state = KeyState(e->modifiers());
  if (e->key() == Qt::Key_Backtab) state |= MK_SHIFT;
  // The key message goes before its characters. A key without a virtual key skips this step but
  // can still produce text below.
  if (vk != 0) owner_->Dispatch(WM_KEYDOWN, vk, state);
  // Text typed with Ctrl held is a shortcut, not text.
  if (state & MK_CONTROL) return;
  const QString text = e->text();
  for (QChar c : text) {
    if (!owner_) return;
    // Enter, Tab, Backspace and Delete may carry control characters as text; they were already
    // sent as keys. A character outside the 16-bit range arrives as two WM_CHAR messages, one for
    // each surrogate.
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) owner_->Dispatch(WM_CHAR, c.unicode(), 0);
  }
}

void HostWidget::keyReleaseEvent(QKeyEvent* e) {
  if (!owner_) return;
  const int vk = VirtualKeyFromQt(e->key());
  if (vk != 0) owner_->Dispatch(WM_KEYUP, vk, 0);
}

void HostWidget::closeEvent(QCloseEvent* e) {
  // The window decides itself how it closes: as if its system menu said "close".
  e->ignore();
  if (owner_) owner_->Dispatch(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HostWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (owner_ && (owner_->GetExStyle() & WS_EX_ACCEPTFILES) && e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void HostWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (owner_ && (owner_->GetExStyle() & WS_EX_ACCEPTFILES) && e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void HostWidget::dropEvent(QDropEvent* e) {
  if (!owner_ || !(owner_->GetExStyle() & WS_EX_ACCEPTFILES)) return;
  // A name the code page cannot hold would come out with "?" in it and name no file; it
  // travels apart (lParam), so the window can say so instead of dropping it unseen.
  std::vector<std::string> paths, unheld;
  for (const QUrl& url : e->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    const QString local = url.toLocalFile();
    std::string path = QStringToAnsi(local);
    (AnsiToQString(path) == local ? paths : unheld).push_back(std::move(path));
  }
  if (paths.empty() && unheld.empty()) return;
  e->acceptProposedAction();
  // Both vectors live on this stack frame, so a handler must copy what it wants to keep.
  owner_->Dispatch(WM_DROPFILES, reinterpret_cast<WPARAM>(&paths), reinterpret_cast<LPARAM>(&unheld));
}

}  // namespace toolkit
