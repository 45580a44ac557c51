#pragma once
// The QWidget behind a CWindowWnd: turns Qt's events into window messages, starts the
// platform's move and resize for caption and border presses (moving the window itself
// where the platform cannot), and shows a layered image for translucent windows.
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace toolkit {

class CWindowWnd;

class HostWidget : public QWidget {
 public:
  explicit HostWidget(CWindowWnd* owner);
  ~HostWidget() override;

  CWindowWnd* Owner() const { return owner_; }
  void Detach() { owner_ = nullptr; }
  // True while one of this widget's event handlers runs.
  bool InEvent() const { return eventDepth_ > 0; }

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Tab walks the controls the toolkit draws, not Qt's widgets.
  bool focusNextPrevChild(bool) override { return false; }
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  int HitTest(const QPoint& globalPos);
  void UpdateCursor(int hit);
  bool StartPlatformDrag(int hit, const QPoint& globalPos);
  // Tells the window when its device pixel ratio is no longer the one it last painted at.
  void CheckDeviceRatio();

  CWindowWnd* owner_;
  int eventDepth_ = 0;
  double paintedRatio_ = 0;  // 0 until the first paint
  // Our own move/resize where the platform offers none.
  int dragHit_ = 0;
  QPoint dragStart_;
  QRect dragGeometry_;
};

// Windows virtual key for a Qt key (0 when there is none).
int VirtualKeyFromQt(int qtKey);

}  // namespace toolkit
