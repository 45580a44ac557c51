/*
 * Shows a popup menu built from a layout file, sometimes with a companion shadow window, and
 * reports choices to the paint manager of the control it was opened from. A menu is a heap object
 * that owns itself: Init deletes it on failure, OnFinalMessage once its window is gone. Creating
 * the window runs OnCreate, which builds the controls, sizes the window and then places it.
 * Control notifications arrive in Notify and keys in HandleMessage, and losing the focus to an
 * unrelated window closes the menu.
 */
#include "ui/CAppMenu.h"

#include "ui/CAppBaseMainWnd.h"
#include "ui/DesktopCompositing.h"
#include "ui/LanguagePass.h"
#include "ui/MenuPlacement.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CContainerUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CListContainerElementUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CDialogBuilder.h"

namespace ui {
namespace {

CAppMenu* g_lastShown = nullptr;

}  // namespace

CAppMenu::CAppMenu(std::string layoutFile, CAppBaseMainWnd* owner)
    : m_layoutFile(std::move(layoutFile)), m_pOwner(owner) {}

CAppMenu::~CAppMenu() {
  // A newer menu may have taken the pointer over, so it is cleared only while it still names this
  // one.
  if (g_lastShown == this) g_lastShown = nullptr;
  CloseShadow();
}

CAppMenu* CAppMenu::LastShown() { return g_lastShown; }

bool CAppMenu::Init(toolkit::CControlUI* anchor, toolkit::UiPoint position, int menuKind) {
  // The anchor's window becomes the menu's parent, so it must exist. A false return means the
  // object is already deleted: the caller must not touch it again.
  if (!anchor || !anchor->GetManager() || !anchor->GetManager()->GetPaintWindow()) {
    delete this;
    return false;
  }
  // Set before Create, because OnCreate and PlaceInsideWorkArea read these fields while the window
  // is being created.
  m_pAnchor = anchor;
  m_pAnchorManager = anchor->GetManager();
  m_position = position;
  m_menuKind = menuKind;
  toolkit::CWindowWnd* parent = m_pAnchorManager->GetPaintWindow();

  // Without a compositing manager the shadow's clear pixels would show black.
  if (DesktopCompositing::Active()) {
    m_shadow = std::make_unique<toolkit::CShadowWnd>();
    m_shadow->Create(parent, "", toolkit::WS_POPUP | toolkit::WS_VISIBLE | toolkit::WS_CLIPSIBLINGS,
                     toolkit::WS_EX_LAYERED | toolkit::WS_EX_TOOLWINDOW);
  }
  if (!Create(parent, "", toolkit::WS_POPUP | toolkit::WS_CLIPSIBLINGS | toolkit::WS_CLIPCHILDREN,
              toolkit::WS_EX_TOOLWINDOW)) {
    delete this;
    return false;
  }
  g_lastShown = this;
  ShowWindow(true, true);
  SetForegroundWindow();
  SetTopmost(true);
  return true;
}

bool CAppMenu::InitBelowAnchor(toolkit::CControlUI* anchor, int menuKind) {
  // Must be set before Init, which places the window by way of OnCreate.
  m_dropFromAnchor = true;
  return Init(anchor, toolkit::CWindowWnd::GetCursorPos(), menuKind);
}

void CAppMenu::OnCreate() {
  m_pm.Init(this);
  toolkit::CDialogBuilder builder;
  toolkit::CControlUI* root = builder.Create(m_layoutFile, m_pOwner, &m_pm);
  if (root) {
    ApplyLanguagePass(root);
    m_pm.AttachDialog(root);
  }
  m_pm.AddNotifier(this);
  m_pm.SetRoundCorner(3, 3);
  // The face stops 8 pixels short of the shadow on every side, whatever size it gets.
  SetWindowInsetRgn(kMenuShadowRing, 3, 3);
  // A zero initial size leaves the window as created. Sizing comes before placing, as
  // PlaceInsideWorkArea measures the window itself.
  const toolkit::UiSize size = m_pm.GetInitSize();
  if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
  if (m_pAnchorManager && root) {
    // lParam points at this menu's own paint manager, so it is good only while the menu lives.
    m_pAnchorManager->SendNotify(root, "menuinit", m_menuKind, reinterpret_cast<toolkit::LPARAM>(&m_pm), true);
  }
  PlaceInsideWorkArea();
}

void CAppMenu::PlaceInsideWorkArea() {
  const toolkit::UiRect window = GetWindowRect();
  const toolkit::UiSize size{window.GetWidth(), window.GetHeight()};
  toolkit::UiRect anchor;
  if (m_dropFromAnchor && m_pAnchor && m_pAnchorManager && m_pAnchorManager->GetPaintWindow()) {
    // The owner has no system frame: its window's corner is its client area's corner.
    const toolkit::UiRect owner = m_pAnchorManager->GetPaintWindow()->GetWindowRect();
    // With the owner at (100, 50), an anchor at (10, 20, 60, 40) becomes (110, 70, 160, 90) on
    // screen, and the work area is looked up at its lower left corner, (110, 90).
    anchor = m_pAnchor->GetPos();
    anchor.Offset(owner.left, owner.top);
  }
  const toolkit::UiPoint at = m_dropFromAnchor ? toolkit::UiPoint{anchor.left, anchor.bottom} : m_position;
  toolkit::UiRect work = GetWorkArea(at);
  if (work.IsEmpty()) work = GetWorkArea(GetCursorPos());
  const toolkit::UiRect placed =
      m_dropFromAnchor ? PlaceAtAnchor(anchor, size, kMenuShadowRing, work) : PlacePopup(m_position, size, work);
  MoveWindow(placed.left, placed.top);
  if (m_shadow) m_shadow->MoveWindow(placed.left, placed.top);
}

// Runs on WM_CLOSE and again from the destructor; the reset makes the second call do nothing.
void CAppMenu::CloseShadow() {
  if (!m_shadow) return;
  m_shadow->DestroyWindow();
  m_shadow.reset();
}

void CAppMenu::NotifyAnchor(toolkit::CControlUI* sender, const std::string& type, bool async, toolkit::WPARAM wParam,
                            toolkit::LPARAM lParam) {
  if (m_pAnchorManager) m_pAnchorManager->SendNotify(sender, type, wParam, lParam, async);
}

toolkit::LRESULT CAppMenu::HandleMessage(uint32_t message, toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
  toolkit::LRESULT result = 0;
  switch (message) {
    case toolkit::WM_CREATE:
      OnCreate();
      return 0;
    case toolkit::WM_MOVE: {
      const toolkit::UiRect rc = GetWindowRect();
      if (m_shadow) m_shadow->MoveWindow(rc.left, rc.top);
      break;
    }
    case toolkit::WM_SIZE:
      if (!IsMinimized() && m_shadow) {
        const toolkit::UiRect rc = GetWindowRect();
        m_shadow->MoveWindow(rc.left, rc.top, rc.GetWidth(), rc.GetHeight());
      }
      break;
    case toolkit::WM_KILLFOCUS: {
      // wParam is the window gaining the focus. The shadow must not keep it, so the menu takes it
      // back; a child of the menu may have it; any other window, or none, closes the menu.
      auto* gaining = reinterpret_cast<toolkit::CWindowWnd*>(wParam);
      if (gaining == this) return 0;
      if (gaining && gaining == m_shadow.get()) {
        SetForegroundWindow();
        return 0;
      }
      if (!gaining || gaining->GetParent() != this) Close();
      break;
    }
    case toolkit::WM_CLOSE:
      CloseShadow();
      // Closed by a key or a choice, the menu still holds the keyboard: hand it back to the
      // window it belongs to, as a window manager would (a bare X server leaves it nowhere).
      // A menu closed because another window took the focus keeps out of its way.
      if (m_pOwner && GetHWND() && GetHWND()->isActiveWindow()) m_pOwner->SetForegroundWindow();
      break;
    case toolkit::WM_KEYDOWN:
      if (wParam == toolkit::VK_ESCAPE) {
        Close();
        return 0;
      }
      // Escape has to be tested first, because OnMenuKey claims every key it is given and none
      // goes on to m_pm.
      if (OnMenuKey(static_cast<int>(wParam))) return 0;
      break;
    case toolkit::WM_MOUSEWHEEL:
      return 0;
    default:
      break;
  }
  if (m_pm.MessageHandler(message, wParam, lParam, result)) return result;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CAppMenu::Notify(toolkit::TNotifyUI& msg) {
  // A selection closes the menu without reporting a choice; a click reports first and then closes,
  // while an item click reports and leaves the menu open here.
  if (msg.sType == toolkit::DUI_MSGTYPE_ITEMSELECT) {
    Close();
  } else if (msg.sType == toolkit::DUI_MSGTYPE_CLICK) {
    NotifyAnchor(msg.pSender, "menuitem");
    Close();
  } else if (msg.sType == toolkit::DUI_MSGTYPE_ITEMCLICK) {
    NotifyAnchor(msg.pSender, "menuitem");
  } else if (msg.sType == toolkit::DUI_MSGTYPE_WINDOWINIT) {
    OnMenuInit(msg);
  }
}

bool CAppMenu::OpenedFromKeyboard() const { return m_pAnchorManager && m_pAnchorManager->ShowsFocusRing(); }

// The first list in focus order holds the rows; the result is null if there is none, which both
// callers check.
toolkit::CListUI* CAppMenu::RowList() const {
  for (toolkit::CControlUI* stop : m_pm.GetFocusOrder())
    if (auto* list = dynamic_cast<toolkit::CListUI*>(stop)) return list;
  return nullptr;
}

bool CAppMenu::OnMenuKey(int key) {
  switch (key) {
    case toolkit::VK_UP:
    case toolkit::VK_DOWN:
    case toolkit::VK_HOME:
    case toolkit::VK_END:
      MoveKeyRow(key);
      return true;
    case toolkit::VK_RETURN:
    case toolkit::VK_SPACE:
      ChooseKeyRow();
      return true;
    default:
      // Nothing else reaches the menu's controls: the list would select, and a selection
      // closes the menu.
      return true;
  }
}

namespace {

// A menu row that can be chosen: separators are disabled and nameless.
bool IsChoosable(toolkit::CControlUI* row) {
  return row && row->IsVisible() && row->IsEnabled() && !row->GetName().empty();
}

}  // namespace

void CAppMenu::MoveKeyRow(int key) {
  toolkit::CListUI* list = RowList();
  if (!list || list->GetCount() == 0) return;
  const int count = list->GetCount();
  const bool down = key == toolkit::VK_DOWN || key == toolkit::VK_HOME;
  // Home and End start one step outside the list. With 5 rows, Home goes from -1 to 0 and End from
  // 5 to 4; Down from 4 gives 5 % 5 = 0, and Up from 0 gives 4 % 5 = 4.
  int row = key == toolkit::VK_HOME ? -1 : key == toolkit::VK_END ? count : m_keyRow;
  // Up from nowhere starts at the bottom; the walk wraps around once.
  if (row < 0 && key == toolkit::VK_UP) row = count;
  for (int step = 0; step < count; ++step) {
    row = down ? (row + 1) % count : (row - 1 + count) % count;
    if (IsChoosable(list->GetItemAt(row))) break;
  }
  // When no row can be chosen the loop runs out, and the old highlight and m_keyRow stay as they
  // were.
  if (!IsChoosable(list->GetItemAt(row))) return;
  if (auto* old = dynamic_cast<toolkit::CListContainerElementUI*>(list->GetItemAt(m_keyRow))) old->SetHot(false);
  m_keyRow = row;
  if (auto* current = dynamic_cast<toolkit::CListContainerElementUI*>(list->GetItemAt(row))) current->SetHot(true);
}

void CAppMenu::ChooseKeyRow() {
  toolkit::CListUI* list = RowList();
  toolkit::CControlUI* row = list ? list->GetItemAt(m_keyRow) : nullptr;
  if (!IsChoosable(row)) return;
  // A row holding a check box is chosen by pressing the box, as a click on it does.
  if (auto* container = dynamic_cast<toolkit::CContainerUI*>(row)) {
    for (int i = 0; i < container->GetCount(); ++i) {
      if (auto* button = dynamic_cast<toolkit::CButtonUI*>(container->GetItemAt(i))) {
        // Pressing the first button found replaces the notification and Close below, so this path
        // does not report the row itself.
        button->Activate();
        return;
      }
    }
  }
  NotifyAnchor(row, "menuitem");
  Close();
}

void CAppMenu::OnFinalMessage() {
  m_pm.RemoveNotifier(this);
  delete this;
}

void PopupMenu(const std::string& layoutFile, int menuKind, CAppBaseMainWnd* owner, toolkit::CControlUI* anchor) {
  if (!anchor) return;
  // No delete follows, because the menu frees itself whether Init fails or its window is destroyed
  // later.
  auto* menu = new CAppMenu(layoutFile, owner);
  menu->Init(anchor, toolkit::CWindowWnd::GetCursorPos(), menuKind);
}

// Ownership is as in PopupMenu. The cursor position handed to Init does not place this menu, which
// hangs from the anchor's rectangle instead.
void PopupMenuBelow(const std::string& layoutFile, int menuKind, CAppBaseMainWnd* owner, toolkit::CControlUI* anchor) {
  if (!anchor) return;
  auto* menu = new CAppMenu(layoutFile, owner);
  menu->InitBelowAnchor(anchor, menuKind);
}

}  // namespace ui
