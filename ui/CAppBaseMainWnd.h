#pragma once
// The base of the main window: a skinned window without a system caption that behaves
// like a normal one (caption buttons, dragging, sizing, placement), and owns everything
// that is not about converting: the status line, the tray, the main menu and its
// commands, the feed's links and update display, the output folder controls, the
// topmost switch, the language texts, message boxes and NotifyUser's channels.
#include <memory>
#include <set>
#include <string>

#include "ui/FeedLinks.h"
#include "ui/GuiMessageBoxService.h"
#include "ui/GuiNotifyHandler.h"
#include "ui/TrayIcon.h"
#include "ui/toolkit/UiThreadChannel.h"
#include "ui/toolkit/WindowImplBase.h"
#include "ui/toolkit/WindowMessageTarget.h"

namespace ui {

// ShowMessage kinds.
enum MessageKind : int { kMessageWarning = 0, kMessageQuestion = 1, kMessageLatest = 2, kMessageUnreachable = 3 };

class CAppBaseMainWnd : public toolkit::WindowImplBase {
 public:
  CAppBaseMainWnd();
  ~CAppBaseMainWnd() override;

  toolkit::LRESULT HandleMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;
  void Notify(toolkit::TNotifyUI& msg) override;
  toolkit::LRESULT MessageHandler(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) override;

  // What workers reach the window through: sends wait for the interface thread, and once
  // the channel is closed every send and post returns 0 at once.
  app::MessageTarget& WorkerTarget() { return *m_workerTarget; }
  // Closing the channel releases every worker waiting on the window (shutdown's first step).
  void CloseWorkerChannel();

  virtual void AfterCreate();
  virtual void BindControls() = 0;
  virtual void OnWindowInit() {}
  virtual void OnTextsApplied() = 0;
  virtual void ApplyLanguageTexts();
  virtual void ShowTrayMenu();
  virtual int ShowMessage(const std::string& text, int kind);
  virtual void SetTitleText(const std::string& text);
  virtual void CheckForUpdate();
  virtual void OpenHelpAddress();
  virtual void ShowOptions() {}
  // The folder picker for the output folder; a picked folder is stored, shown in the
  // convert page's field and handed to OnOutputFolderChanged.
  void ChooseOutputFolder();
  // Every other place that shows the output folder follows it from here.
  virtual void OnOutputFolderChanged(const std::string& folder) { (void)folder; }
  virtual void ShowHelp();
  virtual void ShowHelpFile();
  virtual void ShareProduct() {}
  virtual void OpenHomePage();
  virtual void MinimizeToTray();
  virtual void ShowAbout();
  virtual void ExitApp();
  virtual void OpenCustomHelp();
  virtual void MailMe();
  virtual void OnExit() {}
  virtual void ShowFromTray();
  virtual void MinimizeWindow();
  // Asked before the window closes; false keeps it open.
  virtual bool ConfirmExit() { return true; }
  // Ends the program as ExitApp does, without asking: the system asked for the end.
  void ExitWithoutConfirming();
  // The window's keyboard shortcuts (keyState: MK_SHIFT, MK_CONTROL); false lets the key
  // go on to the focused control. Here: Ctrl+Q exits, the Menu key and Shift+F10 open
  // the menu at the focused control.
  virtual bool HandleShortcut(int key, int keyState);
  virtual void OpenMenuAtFocus();

  void ShowBalloon(const std::string& text);
  // The tray icon's tip; empty gives the product name back.
  void SetTrayTip(const std::string& text);
  std::string TrayTip() const;
  TrayIcon* Tray() const { return m_tray.get(); }
  void SetStatusText(const std::string& text);
  std::string StatusText() const;
  bool HasTray() const { return m_tray && m_tray->Shown(); }
  // Runs a main menu command by its element name ("menuAbout", ...); false for others.
  virtual bool RunMenuCommand(const std::string& name);

 protected:
  std::string GetWindowClassName() const override { return "VeskWindowBase"; }
  std::string GetSkinFolder() override { return ".\\skin\\"; }
  std::string GetSkinFile() override { return "main.xml"; }
  toolkit::UILIB_RESOURCETYPE GetResourceType() const override { return toolkit::UILIB_ZIPRESOURCE; }
  std::string GetZIPFileName() const override { return "skin.zip"; }
  int GetResourceID() const override { return 101; }
  void OnFinalMessage() override {}

  toolkit::LRESULT OnCreate(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) override;
  toolkit::LRESULT OnDestroy(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) override;
  toolkit::LRESULT OnSysCommand(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) override;
  toolkit::LRESULT OnClose(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) override;
  // Custom messages 1025 to 1031, 1041 and the window's own; false when not one of them.
  bool HandleBaseMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, toolkit::LRESULT& result);

  FeedLinks& Links() { return m_links; }
  toolkit::CControlUI* m_pStatus = nullptr;
  toolkit::CControlUI* m_pTitle = nullptr;

 private:
  void BindBaseControls();
  void PrepareMainMenu(toolkit::CPaintManagerUI* menuManager);
  void SetTopmostFromMenu(bool topmost);
  // The main menu's "skip existing" check: stored at once, read by the next batch.
  void SetSkipExistingFromMenu(bool skip);
  void OpenOutputFolder();
  void RestorePlacement();
  void SavePlacement();
  void SyncCaptionButtons();
  void AddTrayIcon();

  std::unique_ptr<toolkit::UiThreadChannel> m_workerChannel;
  std::unique_ptr<toolkit::WindowMessageTarget> m_workerTarget;
  std::unique_ptr<GuiNotifyHandler> m_notifyHandler;
  std::unique_ptr<GuiMessageBoxService> m_messageBoxes;
  std::unique_ptr<TrayIcon> m_tray;
  FeedLinks m_links;
  std::set<toolkit::CControlUI*> m_localisable;
  toolkit::CControlUI* m_pVersion = nullptr;
  toolkit::CControlUI* m_pNewVersion = nullptr;
  toolkit::CControlUI* m_pSavePathEdit = nullptr;
  bool m_exiting = false;
  bool m_openMaximized = false;
};

}  // namespace ui
