/*
 * Turns a skin layout into a running window and routes its messages. WM_CREATE picks a skin
 * package, builds the control tree from it and registers the window with its paint manager; if no
 * layout can be built the process ends. Later messages pass through overridable handlers that
 * share one flag, bHandled, which decides whether the message stops there or travels on. The
 * system frame is dropped, so resizing and dragging are worked out in OnNcHitTest from the
 * layout's size box and caption rectangle.
 */
#include "ui/toolkit/WindowImplBase.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/PathHelpers.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CDialogBuilder.h"
#include "ui/toolkit/SkinPackage.h"
#include "ui/toolkit/TextCodec.h"

namespace toolkit {
namespace {

// One package per origin, so windows of the same skin share images.
std::shared_ptr<SkinPackage> CachedPackage(const std::string& key,
                                           const std::function<std::shared_ptr<SkinPackage>()>& open) {
  // Entries are not removed, so a package stays loaded for the life of the process. A failed open
  // is not stored, and the next window tries again.
  static std::map<std::string, std::shared_ptr<SkinPackage>> packages;
  auto it = packages.find(key);
  if (it != packages.end()) return it->second;
  std::shared_ptr<SkinPackage> package = open();
  if (package) packages[key] = package;
  return package;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Mixes modification time and size into one number for the cache key, so a replaced archive at the
// same path is opened afresh. A time count of 1000 and a size of 24 give 1008. The error_code
// overloads keep a missing file from throwing.
long long FileStampKey(const std::string& path) {
  std::error_code ec;
  auto time = std::filesystem::last_write_time(path, ec);
  auto size = std::filesystem::file_size(path, ec);
  return static_cast<long long>(time.time_since_epoch().count()) ^ static_cast<long long>(size);
}

}  // namespace

WindowImplBase::WindowImplBase() = default;

// Makes the same removals as OnFinalMessage, so they happen even if that was not called;
// m_PaintManager, a member, still exists here.
WindowImplBase::~WindowImplBase() {
  m_PaintManager.RemovePreMessageFilter(this);
  m_PaintManager.RemoveNotifier(this);
}

// Slashes are converted first because the prefix test looks for "./": ".\skin\" becomes "./skin/"
// and then "skin/". The loop also strips repeated prefixes, as in "././skin".
std::string WindowImplBase::NormalizeSkinFolder(const std::string& folder) {
  std::string result = folder;
  for (char& c : result)
    if (c == '\\') c = '/';
  while (result.rfind("./", 0) == 0) result.erase(0, 2);
  // An empty folder stays empty; a lone "/" would be taken for an absolute path by
  // SelectSkinPackage.
  if (!result.empty() && result.back() != '/') result += '/';
  return result;
}

bool WindowImplBase::SelectSkinPackage() {
  const std::string folder = NormalizeSkinFolder(GetSkinFolder());
  // A folder starting with "/" is used as it is. Others are appended to the program directory with
  // no separator added, so "skin/" relies on that directory ending in one.
  const std::string base = !folder.empty() && folder[0] == '/' ? folder : app::ProgramDirectory() + folder;
  std::shared_ptr<SkinPackage> package;
  switch (GetResourceType()) {
    // The key carries no time stamp, so windows created later get the same package object even if
    // the folder has changed since.
    case UILIB_FILE:
      package = CachedPackage("folder:" + base, [&] { return SkinPackage::OpenFolder(base); });
      break;
    case UILIB_ZIP: {
      const std::string zip = base + GetZIPFileName();
      package = CachedPackage("zip:" + zip + ":" + std::to_string(FileStampKey(zip)),
                              [&] { return SkinPackage::OpenZipFile(zip); });
      break;
    }
    case UILIB_RESOURCE:
    case UILIB_ZIPRESOURCE: {
      // A skin.zip beside the program replaces the built-in skin without a rebuild.
      const std::string zip = base + GetZIPFileName();
      // With the default empty archive name the embedded resource is used directly.
      if (!GetZIPFileName().empty() && FileExists(zip)) {
        package = CachedPackage("zip:" + zip + ":" + std::to_string(FileStampKey(zip)),
                                [&] { return SkinPackage::OpenZipFile(zip); });
      } else {
        // The prefixes "folder:", "zip:" and "resource:" keep keys of different origins apart in
        // the one cache. An id that is not embedded yields a null package, which makes this method
        // return false.
        const int id = GetResourceID();
        package = CachedPackage("resource:" + std::to_string(id), [id] {
          const unsigned char* data = nullptr;
          size_t size = 0;
          if (!FindEmbeddedResource(id, data, size)) return std::shared_ptr<SkinPackage>();
          return SkinPackage::OpenZipMemory(data, size);
        });
      }
      break;
    }
  }
  if (!package) return false;
  // Set on the class rather than on m_PaintManager, so it is not private to this window. When no
  // package was found, the previous setting is left in place.
  CPaintManagerUI::SetResourcePackage(package);
  return true;
}

void WindowImplBase::FailOnMissingLayout(const std::string& detail) {
  const std::string text = "加载资源文件失败";
  std::fprintf(stderr, "Duilib: %s (%s)\n", text.c_str(), detail.c_str());
  const QString platform = QGuiApplication::platformName();
  // Nobody could answer a box on a platform without a screen; the line above says it.
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
    QMessageBox::critical(nullptr, QStringLiteral("Duilib"), QString::fromUtf8(text.c_str()));
  // _Exit runs no destructors or exit handlers and need not flush streams, so buffered output is
  // written out first.
  std::fflush(nullptr);
  std::_Exit(1);
}

// The order matters: the package must be selected before the builder looks up the layout, and
// InitWindow comes last so that a subclass finds its controls attached and the window sized. An
// override that skips this base version gets none of it. bHandled stays true, so WM_CREATE goes no
// further.
LRESULT WindowImplBase::OnCreate(uint32_t, WPARAM, LPARAM, bool&) {
  SetStyle((GetStyle() & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  m_PaintManager.Init(this);
  SelectSkinPackage();
  CDialogBuilder builder;
  CControlUI* root = builder.Create(GetSkinFile(), this, &m_PaintManager);
  // The builder's error text goes into the detail, which is printed to stderr but not shown in the
  // box.
  if (!root) FailOnMissingLayout(AnsiToUtf8Text(GetSkinFile()) + ": " + builder.GetLastError());
  m_PaintManager.AttachDialog(root);
  m_PaintManager.AddNotifier(this);
  m_PaintManager.AddPreMessageFilter(this);
  const UiSize size = m_PaintManager.GetInitSize();
  // A layout without a positive width and height leaves the window at the size it already has.
  if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
  InitWindow();
  return 0;
}

void WindowImplBase::OnFinalMessage() {
  m_PaintManager.RemovePreMessageFilter(this);
  m_PaintManager.RemoveNotifier(this);
}

// Leaves bHandled untouched for other keys and messages, so they continue to the controls.
LRESULT WindowImplBase::MessageHandler(uint32_t uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
    Close(2);
    bHandled = true;
    return 0;
  }
  return 0;
}

// HandleMessage passes bHandled in as true, so a handler that does nothing to it ends the routing.
// These defaults clear it to let the message travel on; an override that only wants to observe
// must do the same.
LRESULT WindowImplBase::OnClose(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnDestroy(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
// Claims the message so that no system caption is drawn for the change of activation; returning 1
// lets the change proceed. A minimized window leaves it to the later stages.
LRESULT WindowImplBase::OnNcActivate(uint32_t, WPARAM, LPARAM, bool& bHandled) {
  if (IsMinimized()) bHandled = false;
  return 1;
}
// Answering 0 as handled gives the whole window rectangle to the client area, as on Windows.
// OnNcHitTest relies on this when it compares window-relative points with the client rectangle.
LRESULT WindowImplBase::OnNcCalcSize(uint32_t, WPARAM, LPARAM, bool&) { return 0; }
LRESULT WindowImplBase::OnNcPaint(uint32_t, WPARAM, LPARAM, bool&) { return 0; }

// Classifies a screen point as border, caption or client. With the window at (100, 50), the screen
// point (103, 52) becomes (3, 2); if the client area starts at (0, 0) and the size box is 4 on
// each side, that is HTTOPLEFT.
LRESULT WindowImplBase::OnNcHitTest(uint32_t, WPARAM, LPARAM lParam, bool&) {
  const UiPoint screen = PointFromParam(lParam);
  const UiRect window = GetWindowRect();
  const UiPoint pt{screen.x - window.left, screen.y - window.top};
  const UiRect client = GetClientRect();
  // A maximized window offers no resize borders. Corners are tested within the top and bottom
  // bands, so the plain left and right tests see only the height between them.
  if (!IsMaximized()) {
    const UiRect& box = m_PaintManager.GetSizeBox();
    if (pt.y < client.top + box.top) {
      if (pt.x < client.left + box.left) return HTTOPLEFT;
      if (pt.x > client.right - box.right) return HTTOPRIGHT;
      return HTTOP;
    }
    if (pt.y > client.bottom - box.bottom) {
      if (pt.x < client.left + box.left) return HTBOTTOMLEFT;
      if (pt.x > client.right - box.right) return HTBOTTOMRIGHT;
      return HTBOTTOM;
    }
    if (pt.x < client.left + box.left) return HTLEFT;
    if (pt.x > client.right - box.right) return HTRIGHT;
  }
  const UiRect& caption = m_PaintManager.GetCaptionRect();
  // The caption's left and right are insets from the client edges, while top and bottom are plain
  // y positions. With a client width of 800, left 0, right 0, top 0 and bottom 32, it covers x 0
  // to 799 and y 0 to 31.
  if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
      pt.y < caption.bottom) {
    // Brings the layout up to date before the lookup, which depends on where the controls are.
    m_PaintManager.UpdateLayout();
    CControlUI* control = m_PaintManager.FindControl(pt);
    if (control) {
      const std::string cls = control->GetClass();
      // What reacts to clicks stays clickable; anything else drags the window.
      if (cls != "ButtonUI" && cls != "OptionUI" && cls != "TextUI" && cls != "CheckBoxUI" && cls != "EditUI")
        return HTCAPTION;
    }
  }
  return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnMouseWheel(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnSize(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnMove(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnChar(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnSysCommand(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnKeyDown(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnKillFocus(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnSetFocus(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnLButtonDown(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnLButtonUp(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnMouseMove(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnTimer(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
LRESULT WindowImplBase::OnDropFiles(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }
// Also receives known messages whose own handler declined them. bHandled arrives false here, so an
// override has to set it to true to claim a message, the reverse of the handlers above.
LRESULT WindowImplBase::HandleCustomMessage(uint32_t, WPARAM, LPARAM, bool& bHandled) { bHandled = false; return 0; }

// For example, WM_SIZE reaches OnSize, whose default clears bHandled; HandleCustomMessage leaves
// it false, and the paint manager gets its turn.
LRESULT WindowImplBase::HandleMessage(uint32_t uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  bool bHandled = true;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_MOVE: lRes = OnMove(uMsg, wParam, lParam, bHandled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    case WM_TIMER: lRes = OnTimer(uMsg, wParam, lParam, bHandled); break;
    case WM_DROPFILES: lRes = OnDropFiles(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = false; break;
  }
  // A handler that keeps bHandled true also hides the message from the paint manager, and so from
  // the controls.
  if (bHandled) return lRes;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  // A true return means the paint manager consumed the message and lRes holds its answer;
  // otherwise the base window's result is returned.
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace toolkit
