#pragma once
// A top-level window of the toolkit: one frameless QWidget whose events arrive as window
// messages at HandleMessage. Messages can be sent (the caller waits for the result) or
// posted from any thread; once the window is destroyed both return 0 at once.
#include <QImage>
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ui/toolkit/UIDefines.h"
#include "ui/toolkit/UiThreadChannel.h"

class QWidget;
class QTimer;

namespace toolkit {

class HostWidget;
struct ModalRun;

// A reference to a window that any thread may keep and use after the window (or its
// object) is gone: then it answers 0 / false.
class WindowHandle {
 public:
  WindowHandle() = default;
  WindowHandle(UiThreadChannel::Handle channel, class CWindowWnd* window)
      : channel_(std::move(channel)), window_(window) {}
  LRESULT SendMessage(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  bool PostMessage(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  bool IsWindow() const { return channel_.IsOpen(); }

 private:
  UiThreadChannel::Handle channel_;
  class CWindowWnd* window_ = nullptr;
};

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  // The window's widget; null before Create and after destruction.
  QWidget* GetHWND() const;
  bool IsWindow() const { return GetHWND() != nullptr; }
  WindowHandle GetHandle() const;
  static CWindowWnd* FromWidget(const QWidget* widget);

  bool Create(CWindowWnd* parent, const std::string& name, uint32_t style, uint32_t exStyle,
              int x = CW_USEDEFAULT, int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT,
              int cy = CW_USEDEFAULT);
  bool Create(CWindowWnd* parent, const std::string& name, uint32_t style, uint32_t exStyle,
              const UiRect& rc) {
    return Create(parent, name, style, exStyle, rc.left, rc.top, rc.GetWidth(), rc.GetHeight());
  }
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Runs a nested event loop until the window is destroyed (or the application quits);
  // returns the code given to Close, or the quit code.
  int ShowModal();
  // Asks the window to close (posts WM_CLOSE with the code).
  void Close(int code = 1);
  void DestroyWindow();
  void CenterWindow();
  void SetIcon(int resourceId);
  // Icons by resource id: a package image or an absolute file.
  static void RegisterIcon(int resourceId, const std::string& image);

  // From the window's own thread a send is a direct call; from another thread it waits
  // until the interface thread has handled it.
  LRESULT SendMessage(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool SetTimer(int id, int milliseconds);
  bool KillTimer(int id);

  // What the window is to a screen reader.
  enum class Kind { Window, Dialog, Alert, Menu };
  virtual Kind GetKind() const { return Kind::Window; }

  CWindowWnd* GetParent() const { return m_pParent; }
  uint32_t GetStyle() const { return m_dwStyle; }
  void SetStyle(uint32_t style) { m_dwStyle = style; }
  uint32_t GetExStyle() const { return m_dwExStyle; }
  void SetExStyle(uint32_t exStyle);
  std::string GetWindowText() const;
  void SetWindowText(const std::string& text);

  // Geometry in screen coordinates; the client area is the whole window.
  UiRect GetWindowRect() const;
  // The rectangle the window has when neither maximised nor minimised.
  UiRect GetRestoredRect() const;
  UiRect GetClientRect() const;
  void MoveWindow(int x, int y, int cx, int cy);
  void MoveWindow(int x, int y);
  void ResizeClient(int cx, int cy);
  // A window with a layout minimum size that does not fit its screen's work area (a small
  // or scaled screen, panels) is made smaller and moved until it does; maximised and
  // minimised windows are left alone.
  void KeepInsideWorkArea();
  bool IsMaximized() const;
  bool IsMinimized() const;
  // Takes a minimised window back to the state it had before: maximised or normal.
  void Unminimize();
  bool IsWindowVisible() const;
  bool IsTopmost() const;
  void SetTopmost(bool topmost);
  void SetForegroundWindow();
  // Accepts files dropped on it (WM_DROPFILES).
  void DragAcceptFiles(bool accept);

  // Window shape: only the region shows. Rectangles are in window coordinates.
  void SetWindowRgn(const UiRect& rc);
  void SetWindowRoundRgn(const UiRect& rc, int ellipseWidth, int ellipseHeight);
  void ClearWindowRgn();
  bool HasWindowRgn() const;
  // Keeps the region at the window's own rectangle deflated by inset on every side, with
  // rounded corners, and applies it again after every size change, whatever the size
  // handlers did: a popup stays clipped to its face, so the shadow window under it shows
  // its ring, however often it is resized. An explicit region (the three calls above)
  // ends it.
  void SetWindowInsetRgn(int inset, int ellipseWidth = 0, int ellipseHeight = 0);
  bool HasWindowInsetRgn() const { return m_bInsetRgn; }
  // A translucent window shows this image, alpha and all, instead of painting.
  void UpdateLayeredWindow(const QImage& image);
  const QImage& GetLayeredImage() const { return m_layeredImage; }

  static UiPoint GetCursorPos();
  // Work area and full rectangle of the monitor that holds the point.
  static UiRect GetWorkArea(UiPoint pt);
  static UiRect GetMonitorRect(UiPoint pt);

  virtual LRESULT HandleMessage(uint32_t message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual std::string GetWindowClassName() const = 0;
  virtual std::string GetSuperClassName() const { return ""; }
  virtual uint32_t GetClassStyle() const { return 0; }
  // Called after the window is gone; the object may delete itself here.
  virtual void OnFinalMessage() {}
  // What the platform does with a message nobody handled.
  LRESULT DefWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);

 private:
  friend class HostWidget;
  friend class WindowHandle;
  // Entry for messages from the platform side; ignores a window that is already gone.
  LRESULT Dispatch(uint32_t message, WPARAM wParam, LPARAM lParam);
  void OnPosted(uint32_t message, WPARAM wParam, LPARAM lParam);
  void NotifyGeometry();
  void ApplyMinMaxInfo();
  // The window now lies on another screen, or its screen changed size or density.
  void OnScreenChanged();
  void ApplyRoundRgn(const UiRect& rc, int ellipseWidth, int ellipseHeight);
  void ApplyInsetRgn();

  HostWidget* m_pWidget = nullptr;
  CWindowWnd* m_pParent = nullptr;
  std::unique_ptr<UiThreadChannel> m_channel;
  std::map<int, QTimer*> m_timers;
  uint32_t m_dwStyle = 0;
  uint32_t m_dwExStyle = 0;
  bool m_bDestroying = false;
  ModalRun* m_pModal = nullptr;
  int m_lastSizeKind = -1;
  UiSize m_lastSize{-1, -1};
  QImage m_layeredImage;
  bool m_bInsetRgn = false;
  bool m_bLayoutMinimum = false;  // the layout gave a minimum size
  int m_nRgnInset = 0;
  UiSize m_szRgnRound;
  std::shared_ptr<bool> m_alive;
};

// Ends every running modal loop and the message loop with the code.
void PostQuitMessage(int code);
// Runs the application's message loop until PostQuitMessage; returns the code.
int RunMessageLoop();

}  // namespace toolkit
