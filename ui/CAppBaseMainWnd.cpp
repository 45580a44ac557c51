/*
 * Carries the main window's general behaviour: start-up, placement, tray, menus, shortcuts, status
 * line and exit. Messages enter through HandleMessage, which offers them to HandleBaseMessage
 * before the toolkit's base class; control events enter through Notify. Clicks, menu entries, tray
 * commands and shortcuts end in the same command methods, so a command acts alike wherever it was
 * given. OnCreate builds the channel and the handlers and registers them for the whole program,
 * and the destructor withdraws them. The user's ways out lead to ExitApp, which asks and then
 * calls ExitWithoutConfirming, where m_exiting lets the exit work run once.
 */
#include "ui/CAppBaseMainWnd.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <sys/stat.h>

#include <thread>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/LogCommands.h"
#include "app/MessageBoxService.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "net/UpdateCheck.h"
#include "ui/CAppAboutWnd.h"
#include "ui/CAppMenu.h"
#include "ui/DesktopNotification.h"
#include "ui/FileDialogs.h"
#include "ui/FolderField.h"
#include "ui/LanguagePass.h"
#include "ui/MainMenuEntries.h"
#include "ui/ShellOpenAsync.h"
#include "ui/UiMessages.h"
#include "ui/toolkit/CCheckBoxUI.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CEditUI.h"

namespace ui {
namespace {

constexpr int kWindowIconId = 100;

// Copies the text out of the message parameter; a null pointer becomes an empty string.
std::string TextOf(toolkit::LPARAM text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// stat follows symbolic links, so a link to a folder counts as one. An empty path, or one that
// cannot be read, does not.
bool IsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

CAppBaseMainWnd::CAppBaseMainWnd() : m_links(*this) { toolkit::CWindowWnd::RegisterIcon(kWindowIconId, "logo.png"); }

CAppBaseMainWnd::~CAppBaseMainWnd() {
  CloseWorkerChannel();
  // Each registration is cleared only while it still points at this window's own object, so one
  // that has been replaced since stays in place. Clearing must come before the members are
  // destroyed, or the program would keep pointers to objects that are gone.
  if (app::CurrentNotifyHandler() == m_notifyHandler.get()) app::SetNotifyHandler(nullptr);
  if (&app::CurrentMessageBoxService() == m_messageBoxes.get()) app::SetMessageBoxService(nullptr);
  if (app::MainMessageTarget() == m_workerTarget.get()) app::SetMainMessageTarget(nullptr);
}

void CAppBaseMainWnd::CloseWorkerChannel() {
  // The channel is null when OnCreate has not run, and the destructor comes here in that case too.
  if (m_workerChannel) m_workerChannel->Close();
}

toolkit::LRESULT CAppBaseMainWnd::OnCreate(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) {
  // Each object is built on the one before: the target takes the channel's handle and the notify
  // handler takes the target, so the order of these three lines is fixed.
  m_workerChannel = std::make_unique<toolkit::UiThreadChannel>();
  m_workerTarget = std::make_unique<toolkit::WindowMessageTarget>(toolkit::WindowHandle(m_workerChannel->GetHandle(), this));
  m_notifyHandler = std::make_unique<GuiNotifyHandler>(*m_workerTarget);
  toolkit::LRESULT result = WindowImplBase::OnCreate(uMsg, wParam, lParam, bHandled);
  m_messageBoxes = std::make_unique<GuiMessageBoxService>(m_workerChannel->GetHandle(), GetHWND());
  // Registered only once all three objects exist. They stay registered until the destructor
  // compares and clears them.
  app::SetMainMessageTarget(m_workerTarget.get());
  app::SetNotifyHandler(m_notifyHandler.get());
  app::SetMessageBoxService(m_messageBoxes.get());
  SetIcon(kWindowIconId);
  BindBaseControls();
  BindControls();
  // Must follow the binding: BindBaseControls puts the status line into m_localisable, and the
  // language pass below goes through that set.
  ApplyLanguageTexts();
  return result;
}

void CAppBaseMainWnd::BindBaseControls() {
  toolkit::CPaintManagerUI& pm = m_PaintManager;
  // A layout without this control leaves the pointer null; SetStatusText and StatusText test for
  // that.
  m_pStatus = pm.FindControl("txtStatus");
  if (m_pStatus) m_localisable.insert(m_pStatus);
  m_pTitle = pm.FindControl("lblTitle");
  m_pVersion = pm.FindControl("lblVersion");
  m_pNewVersion = pm.FindControl("lblNewVersion");
  if (m_pNewVersion) m_pNewVersion->SetVisible(false);
  app::ProductIdentity& identity = app::Identity();
  if (m_pTitle) m_pTitle->SetText(identity.productName);
  if (m_pVersion) m_pVersion->SetText(identity.versionText);
  m_pSavePathEdit = pm.FindControl("edtSavePath");
  if (auto* edit = dynamic_cast<toolkit::CEditUI*>(m_pSavePathEdit)) {
    // Read-only, so the path cannot be typed in. ChooseOutputFolder changes it, and that accepts
    // only a folder that exists.
    edit->SetReadOnly(true);
    edit->SetText(app::Settings().savepath.textValue);
  }
  KeepButtonInsideEdit(pm.FindControl("btnSelSavePath"), m_pSavePathEdit);
  m_links.Bind(m_pNewVersion, nullptr);
}

void CAppBaseMainWnd::ApplyLanguageTexts() {
  if (!app::HasLanguages()) return;
  // Every control of every layout takes its text from the pack; the status line is one
  // of them.
  ApplyLanguagePass(m_PaintManager.GetRoot());
  // Runs after the pass over the whole tree, so where both set a control's text the registered one
  // stands. OnTextsApplied then comes last and sees the final texts.
  for (toolkit::CControlUI* control : m_localisable) ApplyRegisteredTexts(control);
  OnTextsApplied();
}

void CAppBaseMainWnd::AfterCreate() {
  NotifyUser(app::TextOr("status_checking_update", "正在检查是否有最新版本..."), app::kNotifyStatusLine);
  // False marks the check made at start-up; CheckForUpdate passes true for one the user asked for.
  m_links.StartUpdateCheck(false);
  RestorePlacement();
  CenterWindow();
  if (app::Settings().topmost.intValue != 0) SetTopmost(true);
  AddTrayIcon();
  // Posted, not called: the window shows when the message loop reaches kMsgShowWindow, after the
  // placement, topmost state and tray icon set up here.
  PostMessage(app::kMsgShowWindow, 0, 0);
}

void CAppBaseMainWnd::AddTrayIcon() {
  // The main menu, with a way back to the window first: a hidden window has no other.
  std::vector<MainMenuEntry> entries = {{MainMenuEntry::Kind::Command, "show", app::TextOr("tray_show", "显示主界面")},
                                        {MainMenuEntry::Kind::Separator, "", ""}};
  for (MainMenuEntry& entry : MainMenuEntries()) entries.push_back(std::move(entry));
  m_tray = std::make_unique<TrayIcon>(
      GetHandle(), entries,
      [this](const std::string& command, bool checked) {
        // The commands handled here are the ones RunMenuCommand does not know: "show" exists only
        // in the tray's menu, and the two ticks need the new checked state along with the name.
        if (command == "show") ShowFromTray();
        else if (command == "checkTopmost") SetTopmostFromMenu(checked);
        else if (command == "checkSkipExisting") SetSkipExistingFromMenu(checked);
        else RunMenuCommand(command);
      },
      [](const std::string& command) {
        // The tick state is read from the settings whenever it is asked for, so a change made in
        // the window's own menu shows here as well. Entries without a tick give false.
        return (command == "checkTopmost" && app::Settings().topmost.intValue != 0) ||
               (command == "checkSkipExisting" && app::Settings().skipexisting.intValue != 0);
      });
  // Both densities: the tray picks the one that fits its own pixels.
  QIcon icon;
  // A density for which no image is found is left out, and the icon keeps the other one.
  for (double ratio : {1.0, 2.0})
    if (const toolkit::TImageInfo* logo = toolkit::CPaintManagerUI::GetImageEx("logo.png", 0, ratio))
      icon.addPixmap(QPixmap::fromImage(logo->image));
  m_tray->Add(icon, app::Identity().productName);
}

void CAppBaseMainWnd::RestorePlacement() {
  app::APPCONFIG& settings = app::Settings();
  const int left = settings.left.intValue, top = settings.top.intValue;
  const int right = settings.right.intValue, bottom = settings.bottom.intValue;
  // The monitor under the pointer supplies the width and height that the stored rectangle is
  // tested against.
  const toolkit::UiRect screen = GetMonitorRect(GetCursorPos());
  // The settings hold edges while MoveWindow takes a size: left 100 and right 900 give a width of
  // 800. A rectangle that fails the test is ignored and the window keeps the size it was created
  // with.
  if (app::StoredRectangleUsable(left, top, right, bottom, screen.GetWidth(), screen.GetHeight()))
    MoveWindow(left, top, right - left, bottom - top);
  // A rectangle stored on a larger screen, or before the screen's scale went up.
  KeepInsideWorkArea();
  // Maximised once the window shows, so the stored rectangle is what restoring gives.
  m_openMaximized = settings.maximized.intValue != 0;
}

void CAppBaseMainWnd::SavePlacement() {
  // A window that is gone or minimised writes nothing, so the placement stored before stays valid.
  if (!IsWindow() || IsMinimized()) return;
  app::APPCONFIG& settings = app::Settings();
  settings.SetIntAndSave(settings.maximized, IsMaximized() ? 1 : 0);
  // The rectangle the window has when it is not maximised. Storing the present one instead would
  // make a maximised window restore to full size at the next start. If it is empty the earlier
  // edges are kept, though the maximised flag above is already saved.
  const toolkit::UiRect rc = GetRestoredRect();
  if (rc.IsEmpty()) return;
  settings.SetIntAndSave(settings.left, rc.left);
  settings.SetIntAndSave(settings.top, rc.top);
  settings.SetIntAndSave(settings.right, rc.right);
  settings.SetIntAndSave(settings.bottom, rc.bottom);
}

void CAppBaseMainWnd::SetTrayTip(const std::string& text) {
  // An empty text puts the product name back; BatchControl uses this when a batch ends.
  if (m_tray) m_tray->SetTip(text.empty() ? app::Identity().productName : text);
}

std::string CAppBaseMainWnd::TrayTip() const { return m_tray ? m_tray->Tip() : std::string(); }

void CAppBaseMainWnd::SetStatusText(const std::string& text) {
  if (m_pStatus) m_pStatus->SetText(text);
}

std::string CAppBaseMainWnd::StatusText() const { return m_pStatus ? m_pStatus->GetText() : std::string(); }

void CAppBaseMainWnd::SetTitleText(const std::string& text) {
  // Sent, not posted: lParam points into the caller's string, which has to live until the handler
  // has copied it. An empty text is dropped, so the title cannot be blanked this way.
  if (!text.empty()) SendMessage(app::kMsgTitleText, 0, reinterpret_cast<toolkit::LPARAM>(text.c_str()));
}

void CAppBaseMainWnd::ShowBalloon(const std::string& text) {
  const std::string& title = app::Identity().productName;
  // Each way of telling the user is tried only if the one before it failed: the tray, then a
  // desktop notification, then the status line.
  if (m_tray && m_tray->ShowBalloon(title, text)) return;
  if (SendDesktopNotification(title, text)) return;
  // Neither a tray nor a notification service: the line below the list still says it
  // (NotifyUser has logged it already).
  SetStatusText(text);
}

// Returns the answer of the box, or 0 for the kinds that open none. A warning also goes to the
// status line and the balloon; a question appears only in its box.
int CAppBaseMainWnd::ShowMessage(const std::string& text, int kind) {
  MessageBoxRequest box{text, app::Identity().productName, 0};
  switch (kind) {
    case kMessageWarning:
      SetStatusText(text);
      ShowBalloon(text);
      box.style = app::kMbIconWarning | app::kMbOk;
      return GuiMessageBoxService::RunBox(GetHWND(), box);
    case kMessageQuestion:
      box.style = app::kMbIconInformation | app::kMbYesNo;
      return GuiMessageBoxService::RunBox(GetHWND(), box);
    case kMessageLatest:
      // The caller's text is ignored for this kind, as it is for kMessageUnreachable below; both
      // bring their own.
      box.text = app::TextOr("core_update_latest", "当前版本是最新版!");
      SetStatusText(box.text);
      box.style = app::kMbOk;
      return GuiMessageBoxService::RunBox(GetHWND(), box);
    case kMessageUnreachable: {
      const std::string notice = net::UnreachableText();
      SetStatusText(notice);
      ShowBalloon(notice);
      return 0;
    }
    default:
      return 0;
  }
}

void CAppBaseMainWnd::CheckForUpdate() { m_links.StartUpdateCheck(true); }
void CAppBaseMainWnd::OpenHelpAddress() { m_links.OpenHelpAddress(); }
void CAppBaseMainWnd::ShowHelp() { m_links.OpenHelpAddress(); }
void CAppBaseMainWnd::ShowHelpFile() { m_links.ShowHelpFile(); }
void CAppBaseMainWnd::OpenHomePage() { m_links.OpenHomePage(); }
void CAppBaseMainWnd::OpenCustomHelp() { m_links.OpenCustomHelp(); }
void CAppBaseMainWnd::MailMe() { m_links.MailMe(); }

void CAppBaseMainWnd::MinimizeToTray() {
  // Without a tray a hidden window could never be shown again: minimise it instead.
  if (!HasTray()) {
    MinimizeWindow();
    return;
  }
  ShowWindow(false);
  NotifyUser(app::TextOr("balloon_minimized_to_tray", "已最小化到托盘区域，双击后打开界面!"), app::kNotifyBalloon);
}

void CAppBaseMainWnd::ShowAbout() {
  // Can live on the stack because ShowModalBox runs a loop of its own and returns once the box has
  // closed.
  CAppAboutWnd about;
  about.ShowModalBox(this);
}

void CAppBaseMainWnd::ExitApp() {
  // Tested before the question, so a close request that arrives during the exit does not ask
  // again. If the user declines, nothing has changed and the window goes on.
  if (m_exiting) return;
  if (!ConfirmExit()) return;
  ExitWithoutConfirming();
}

void CAppBaseMainWnd::ExitWithoutConfirming() {
  if (m_exiting) return;
  // Set before anything else, so a further exit request raised by the steps below returns at once.
  m_exiting = true;
  // Has to run while the window still exists, since SavePlacement writes nothing without one.
  SavePlacement();
  if (m_tray) m_tray->Remove();
  toolkit::PostQuitMessage(0);
  OnExit();
}

void CAppBaseMainWnd::ShowFromTray() {
  // A minimised window stays minimised when it is only shown; it comes back as it was
  // before, maximised or not.
  if (IsMinimized()) Unminimize();
  ShowWindow(true, true);
  SetForegroundWindow();
}

void CAppBaseMainWnd::MinimizeWindow() { SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_MINIMIZE, 0); }

void CAppBaseMainWnd::ShowTrayMenu() { PopupMenu("menu.xml", 0, this, m_pTitle); }

void CAppBaseMainWnd::SetTopmostFromMenu(bool topmost) {
  SetTopmost(topmost);
  app::APPCONFIG& settings = app::Settings();
  // Stored as 1 or 0; AfterCreate applies it again at the next start.
  settings.SetIntAndSave(settings.topmost, topmost ? 1 : 0);
}

void CAppBaseMainWnd::ChooseOutputFolder() {
  std::string folder = PickFolder(GetHWND(), app::TextOr("dialog_choose_folder", "请选择文件夹:"), app::Settings().savepath.textValue);
  // An empty result, or a path that is not a folder, ends here with the field and the setting
  // unchanged.
  if (!IsFolder(folder)) return;
  // The stored path ends in a slash: "/data/out" becomes "/data/out/", while "/" stays as it is.
  if (folder.size() >= 2 && folder.back() != '/') folder += '/';
  if (m_pSavePathEdit) m_pSavePathEdit->SetText(folder);
  app::APPCONFIG& settings = app::Settings();
  settings.SetTextAndSave(settings.savepath, folder);
  OnOutputFolderChanged(folder);
}

void CAppBaseMainWnd::OpenOutputFolder() { OpenInBackground(app::Settings().savepath.textValue); }

// Called when a main menu announces itself with "menuinit", before its entries are used. Texts
// come from the language pack and ticks from the settings, so the menu reflects changes made
// through the tray. A control the menu lacks is skipped.
void CAppBaseMainWnd::PrepareMainMenu(toolkit::CPaintManagerUI* menuManager) {
  if (!menuManager) return;
  if (app::HasLanguages()) {
    for (const auto& [name, text] : MainMenuTexts()) {
      if (toolkit::CControlUI* control = menuManager->FindControl(name)) control->SetText(text);
    }
  }
  if (auto* topmost = dynamic_cast<toolkit::CCheckBoxUI*>(menuManager->FindControl("checkTopmost")))
    topmost->SetCheck(app::Settings().topmost.intValue != 0);
  if (auto* skip = dynamic_cast<toolkit::CCheckBoxUI*>(menuManager->FindControl("checkSkipExisting")))
    skip->SetCheck(app::Settings().skipexisting.intValue != 0);
}

void CAppBaseMainWnd::SetSkipExistingFromMenu(bool skip) {
  app::APPCONFIG& settings = app::Settings();
  settings.SetIntAndSave(settings.skipexisting, skip ? 1 : 0);
}

// Serves both the window's popup menu and the tray's. It returns false for a name it does not
// know, and does nothing then.
bool CAppBaseMainWnd::RunMenuCommand(const std::string& name) {
  if (name == "menuSetting") {
    // The command may come from the tray while the window is hidden or minimised, so the window is
    // brought back before the options open in it.
    ShowFromTray();
    ShowOptions();
  } else if (name == "menuCheckUpdate") {
    CheckForUpdate();
  } else if (name == "menuViewHome") {
    OpenHomePage();
  } else if (name == "menuEmailme") {
    MailMe();
  } else if (name == "menuAbout") {
    ShowAbout();
  } else if (name == "menuExit") {
    ExitApp();
  } else {
    return false;
  }
  return true;
}

void CAppBaseMainWnd::Notify(toolkit::TNotifyUI& msg) {
  if (msg.sType == toolkit::DUI_MSGTYPE_WINDOWINIT) {
    OnWindowInit();
    return;
  }
  if (msg.sType == "menuinit") {
    // wParam is the number given to PopupMenu: 0 for menu.xml and 1 for menushare.xml. Only the
    // first has the entries to prepare; lParam holds that menu's paint manager.
    if (msg.wParam == 0) PrepareMainMenu(reinterpret_cast<toolkit::CPaintManagerUI*>(msg.lParam));
    return;
  }
  if (!msg.pSender) return;
  // A copy: commands below may run a nested loop (the about box) during which the menu
  // that sent this closes and its controls go.
  const std::string name = msg.pSender->GetName();
  if (msg.sType == "menuitem") {
    if (name == "checkTopmost") {
      auto* check = dynamic_cast<toolkit::CCheckBoxUI*>(msg.pSender);
      // Takes the state the box now shows instead of flipping the setting, so the setting cannot
      // end up opposite to the tick.
      if (check) SetTopmostFromMenu(check->GetCheck());
      return;
    }
    if (name == "checkSkipExisting") {
      auto* check = dynamic_cast<toolkit::CCheckBoxUI*>(msg.pSender);
      if (check) SetSkipExistingFromMenu(check->GetCheck());
      return;
    }
    RunMenuCommand(name);
    return;
  }
  if (msg.sType != toolkit::DUI_MSGTYPE_CLICK) return;
  // The first match wins, so the menu button's test with the focus ring must stand before the
  // plain one: with the ring showing, the menu opens below the button, otherwise PopupMenu places
  // it. The log is viewed on a detached thread whose lambda captures nothing, so it does not
  // depend on the window staying alive.
  if (name == "closebtn") ExitApp();
  else if (name == "minbtn") MinimizeWindow();
  else if (name == "maxbtn") SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_MAXIMIZE, 0);
  else if (name == "restorebtn") SendMessage(toolkit::WM_SYSCOMMAND, toolkit::SC_RESTORE, 0);
  else if (name == "menubtn" && m_PaintManager.ShowsFocusRing()) PopupMenuBelow("menu.xml", 0, this, msg.pSender);
  else if (name == "menubtn") PopupMenu("menu.xml", 0, this, msg.pSender);
  else if (name == "btnShare") PopupMenu("menushare.xml", 1, this, msg.pSender);
  else if (name == "btnHelp") ShowHelp();
  else if (name == "btnOption") ShowOptions();
  else if (name == "btnCheckUpdate" || name == "lblNewVersion") CheckForUpdate();
  else if (name == "btnPromotion") m_links.OpenPromotion(msg.pSender->GetBkImage());
  else if (name == "btnMailme") MailMe();
  else if (name == "btnLogo") OpenHomePage();
  else if (name == "btnShowLog") std::thread([] { app::ViewLog(); }).detach();
  else if (name == "btnClearLog") app::ClearLog();
  else if (name == "btnOpenSavePath") OpenOutputFolder();
  else if (name == "btnSelSavePath") ChooseOutputFolder();
}

toolkit::LRESULT CAppBaseMainWnd::MessageHandler(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam,
                                                 bool& bHandled) {
  // F1 opens the help, the shortcuts act; every other key (Escape too) is left to the
  // controls, so Escape never closes the main window.
  if (uMsg != toolkit::WM_KEYDOWN) return 0;
  // For a key message wParam is the key and lParam carries the modifier bits that HandleShortcut
  // tests. bHandled is set only for a key that was used; otherwise the key travels on.
  if (wParam == toolkit::VK_F1) {
    ShowHelpFile();
    bHandled = true;
  } else if (HandleShortcut(static_cast<int>(wParam), static_cast<int>(lParam))) {
    bHandled = true;
  }
  return 0;
}

bool CAppBaseMainWnd::HandleShortcut(int key, int keyState) {
  const bool ctrl = keyState & toolkit::MK_CONTROL;
  if (ctrl && key == 'Q') {
    ExitApp();
    return true;
  }
  // The menu key and Shift+F10 do the same; F10 without Shift is not taken here.
  if (key == toolkit::VK_APPS || (key == toolkit::VK_F10 && (keyState & toolkit::MK_SHIFT))) {
    // The menu was asked for from the keyboard, so the focus is made visible before the menu opens
    // beside it.
    m_PaintManager.SetShowsFocusRing(true);
    OpenMenuAtFocus();
    return true;
  }
  return false;
}

void CAppBaseMainWnd::OpenMenuAtFocus() {
  toolkit::CControlUI* anchor = m_PaintManager.GetFocus();
  // With nothing focused, the menu button serves as the anchor.
  if (!anchor) anchor = m_PaintManager.FindControl("menubtn");
  PopupMenuBelow("menu.xml", 0, this, anchor);
}

void CAppBaseMainWnd::SyncCaptionButtons() {
  const bool maximized = IsMaximized();
  toolkit::CControlUI* maxButton = m_PaintManager.FindControl("maxbtn");
  // Acts only when the button is wrong: in a maximised window a visible maximise button makes both
  // sides true, so it is hidden. Once the buttons agree with the state, further size messages
  // change nothing. The restore button follows the opposite rule.
  if (maxButton && maxButton->IsVisible() == maximized) maxButton->SetVisible(!maximized);
  toolkit::CControlUI* restoreButton = m_PaintManager.FindControl("restorebtn");
  if (restoreButton && restoreButton->IsVisible() != maximized) restoreButton->SetVisible(maximized);
}

toolkit::LRESULT CAppBaseMainWnd::OnSysCommand(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) {
  // Diverted to ExitApp so that closing from the system menu asks first. The other commands get
  // their default treatment below and are marked handled, with that result returned.
  if (wParam == toolkit::SC_CLOSE) {
    ExitApp();
    bHandled = true;
    return 0;
  }
  const toolkit::LRESULT result = DefWindowProc(uMsg, wParam, lParam);
  bHandled = true;
  return result;
}

toolkit::LRESULT CAppBaseMainWnd::OnClose(uint32_t, toolkit::WPARAM, toolkit::LPARAM, bool& bHandled) {
  ExitApp();
  // Marked handled so that the default close does not follow: if the user declines in ExitApp, the
  // window has to stay.
  bHandled = true;
  return 0;
}

toolkit::LRESULT CAppBaseMainWnd::OnDestroy(uint32_t, toolkit::WPARAM, toolkit::LPARAM, bool& bHandled) {
  // Also ends the message loop for a window destroyed without passing through ExitApp. The message
  // stays unhandled so that the usual clean-up still runs.
  toolkit::PostQuitMessage(0);
  bHandled = false;
  return 0;
}

// Returns true when the message is dealt with and must go no further. result stays 0 except for
// kMsgShowText, which hands back the box's answer.
bool CAppBaseMainWnd::HandleBaseMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, toolkit::LRESULT& result) {
  result = 0;
  switch (uMsg) {
    case app::kMsgTrayIcon:
      if (lParam == kTrayLeftButtonUp || lParam == kTrayLeftDoubleClick) ShowFromTray();
      else if (lParam == kTrayRightButtonUp) ShowTrayMenu();
      return true;
    case app::kMsgFirstAnnouncement:
      m_links.OnAnnouncement(reinterpret_cast<const char*>(wParam), reinterpret_cast<const char*>(lParam));
      return true;
    case app::kMsgShowText:
      result = ShowMessage(TextOf(lParam), static_cast<int>(wParam));
      return true;
    case app::kMsgStatusText:
      SetStatusText(TextOf(lParam));
      return true;
    case app::kMsgTitleText:
      if (m_pTitle) m_pTitle->SetText(TextOf(lParam));
      return true;
    case app::kMsgShowWindow:
      ShowWindow(true, true);
      // Goes straight to the default handling, past OnSysCommand. Restoring comes first, so the
      // maximising below starts from the normal rectangle.
      DefWindowProc(toolkit::WM_SYSCOMMAND, toolkit::SC_RESTORE, 0);
      if (m_openMaximized) {
        // Cleared on first use: a later kMsgShowWindow shows the window without maximising it
        // again.
        m_openMaximized = false;
        DefWindowProc(toolkit::WM_SYSCOMMAND, toolkit::SC_MAXIMIZE, 0);
      }
      SetForegroundWindow();
      return true;
    case app::kMsgNewVersion:
      m_links.OnNewVersion();
      return true;
    case app::kMsgSetTimer:
      m_links.OnSetTimer(static_cast<int>(wParam), static_cast<int>(lParam));
      return true;
    case kMsgShowBalloon:
      // The texts wait in the notify handler, not in the message, so one message shows however
      // many are handed over.
      if (m_notifyHandler)
        for (const std::string& text : m_notifyHandler->TakeBalloons()) ShowBalloon(text);
      return true;
    case toolkit::WM_TIMER:
      // Only the announcement timer is claimed; other timers return false and reach the base
      // class.
      if (wParam == app::kAnnouncementTimerId) {
        m_links.OnRotationTimer();
        return true;
      }
      return false;
    case toolkit::WM_DROPFILES:
      return true;  // the main window takes drops before this point
    default:
      return false;
  }
}

toolkit::LRESULT CAppBaseMainWnd::HandleMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
  toolkit::LRESULT result = 0;
  // A message claimed here does not reach WindowImplBase at all, so a new case in
  // HandleBaseMessage also switches off the base class's handling of that message.
  if (HandleBaseMessage(uMsg, wParam, lParam, result)) return result;
  // Every change of state arrives as a size message, also the window manager's own
  // (keyboard, snapping, a double click on its frame): the caption buttons follow each.
  if (uMsg == toolkit::WM_SIZE) SyncCaptionButtons();
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace ui
