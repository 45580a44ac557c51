/*
 * Builds the converter window's helpers and routes window messages, control notifications,
 * shortcuts and menu commands to them. BindControls creates the helpers in the order they depend
 * on each other, and a null rows_ tells the message, notification and shortcut paths that they are
 * not there yet or already freed. HandleConvertMessage sees a window message first; what it
 * declines goes to CAppBaseMainWnd. Shutdown first cuts the workers off from the window, then
 * stops them, then frees the helpers.
 */
#include "ui/CMainWnd.h"

#include "app/LanguagePacks.h"
#include "app/MessageBoxService.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "convert/PreviewBox.h"
#include "convert/ProbeServicePool.h"
#include "net/FeedThreads.h"
#include "net/HttpClient.h"
#include "ui/CPageSettingUI.h"
#include "ui/ShellOpenAsync.h"
#include "ui/toolkit/CControlUI.h"
#include "ui/toolkit/CEditUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/LayoutPageCallback.h"

namespace ui {
namespace {

// Tags a layout may use for pages; each builds the layout file of its name.
bool IsPageTag(const std::string& tag) {
  static const char* const kPages[] = {"pageConvert",    "pageSetting",   "pageAbout",   "menutypeVideo",
                                       "menutypeAudio",  "menutypeDevice", "typepageMP4", "typepageMOV"};
  for (const char* page : kPages)
    if (tag == page) return true;
  return false;
}

}  // namespace

CMainWnd::CMainWnd(std::vector<std::string> importPaths) : importPaths_(std::move(importPaths)) {}

// Shutdown has no effect the second time, so an earlier explicit call is fine.
CMainWnd::~CMainWnd() { Shutdown(); }

// Null for a tag outside the list. "pageSetting" gets a class of its own; a tag such as
// "pageAbout" is built by the layout callback.
toolkit::CControlUI* CMainWnd::CreateControl(const std::string& tag) {
  if (!IsPageTag(tag)) return nullptr;
  if (tag == "pageSetting") return new CPageSettingUI(&m_PaintManager);
  toolkit::LayoutPageCallback pages(&m_PaintManager);
  return pages.CreateControl(tag);
}

toolkit::LRESULT CMainWnd::OnCreate(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam, bool& bHandled) {
  CAppBaseMainWnd::OnCreate(uMsg, wParam, lParam, bHandled);
  SetTitleText(app::Identity().productName);
  AfterCreate();
  return 0;
}

// The order matters: each constructor dereferences helpers made before it, the job list needing
// the hand-over, the rows both of these, the chooser the rows, and so on to the row menu, which
// needs the batch.
void CMainWnd::BindControls() {
  imports_ = std::make_unique<ImportHandOver>(WorkerTarget());
  jobs_ = std::make_unique<convert::JobList>(*imports_);
  rows_ = std::make_unique<JobRows>(*this, *jobs_, *imports_, selection_);
  chooser_ = std::make_unique<TargetChooser>(*this, *rows_, selection_);
  batch_ = std::make_unique<BatchControl>(*this, *jobs_, *rows_, *chooser_);
  rowMenu_ = std::make_unique<JobRowMenu>(*this, *jobs_, *rows_, *batch_);
  rows_->Bind(m_PaintManager);
  chooser_->Bind(m_PaintManager);
  batch_->Bind(m_PaintManager);
  kept_ = std::make_unique<KeptQueue>(*jobs_, *rows_);
  options_ = std::make_unique<OptionsPage>(*this);
  options_->Bind(m_PaintManager);
  // Comes after the chooser is bound; Shutdown joins what is started here.
  chooser_->StartRestore(WorkerTarget());
}

// Asks only while a batch runs; an answer other than yes keeps the window open.
bool CMainWnd::ConfirmExit() {
  if (!batch_ || !batch_->Running()) return true;
  const std::string question = app::TextOr("message_stop_and_exit", "正在转换文件，是否停止转换并退出?");
  return ShowMessage(question, kMessageQuestion) == app::kIdYes;
}

bool CMainWnd::HandleConvertMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
  if (!rows_) return false;
  // Only meaningful for messages that carry a job. For a drop or a batch end lParam points to
  // something else, and those cases cast it anew.
  auto* job = reinterpret_cast<convert::ConversionJob*>(lParam);
  switch (uMsg) {
    case toolkit::WM_DROPFILES:
      // wParam points to the paths to import and lParam optionally to a second list, with null
      // read as an empty one. A drop without paths is still consumed.
      if (wParam) {
        const auto* unheld = reinterpret_cast<const std::vector<std::string>*>(lParam);
        rows_->Import(*reinterpret_cast<const std::vector<std::string>*>(wParam),
                      unheld ? *unheld : std::vector<std::string>());
      }
      return true;
    // An import's begin, jobs and end come only through the hand-over, taken here.
    case kMsgImportsArrived:
      rows_->OnImportsArrived();
      return true;
    case app::kMsgConvertBegin:
      // A wParam of -1 means the batch as a whole; otherwise lParam is the job that begins. The
      // end message follows the same rule, with a summary in lParam for the batch.
      if (wParam == -1) batch_->OnBatchBegin();
      else batch_->OnJobBegin(job);
      return true;
    case app::kMsgConvertEnd:
      if (wParam == -1) batch_->OnBatchEnd(reinterpret_cast<const convert::BatchSummary*>(lParam));
      else batch_->OnJobEnd(job);
      return true;
    case app::kMsgConvertProgress:
      batch_->OnJobProgress(job, static_cast<int>(wParam));
      return true;
    case app::kMsgBatchEstimate:
      batch_->OnBatchEstimate(static_cast<double>(wParam));
      return true;
    case app::kMsgProbeEnded:
      rows_->OnProbeEnded(job);
      return true;
    // Carries the same title and profile pair as the "typeselect" notification in Notify and ends
    // in the same call.
    case app::kMsgTypeSelect:
      chooser_->OnTypeSelect(reinterpret_cast<const char*>(wParam), reinterpret_cast<const convert::EncParamInfo*>(lParam));
      return true;
    default:
      return false;
  }
}

toolkit::LRESULT CMainWnd::HandleMessage(uint32_t uMsg, toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
  if (HandleConvertMessage(uMsg, wParam, lParam)) return 0;
  // Previews are made for the pixels of the screen the window is on.
  if (uMsg == toolkit::WM_CREATE) convert::SetPreviewPixelRatio(m_PaintManager.GetDevicePixelRatio());
  // 96 dots per inch count as ratio 1, so a wParam of 144 gives 1.5.
  if (uMsg == toolkit::WM_DPICHANGED) convert::SetPreviewPixelRatio(wParam / 96.0);
  const toolkit::LRESULT result = CAppBaseMainWnd::HandleMessage(uMsg, wParam, lParam);
  if (uMsg == app::kMsgShowWindow && !shown_) {
    shown_ = true;
    // Runs on the first show only, after the base has handled it. The paths are moved out, and the
    // clear below leaves the vector empty in either case.
    if (!importPaths_.empty() && rows_) rows_->Import(std::move(importPaths_));
    importPaths_.clear();
  }
  return result;
}

void CMainWnd::Notify(toolkit::TNotifyUI& msg) {
  // Read first: a main menu command may run a nested loop in which the menu that sent
  // this closes and its controls go.
  const std::string menuItem = msg.sType == "menuitem" && msg.pSender ? msg.pSender->GetName() : std::string();
  CAppBaseMainWnd::Notify(msg);
  // Tested after the base call, so helpers freed during a nested loop there are noticed before
  // use.
  if (!rows_ || !msg.pSender) return;
  if (msg.sType == "menuinit" && msg.wParam == kRowMenuKind) {
    rowMenu_->Prepare(reinterpret_cast<toolkit::CPaintManagerUI*>(msg.lParam));
    return;
  }
  if (msg.sType == "menuitem") {
    // Uses the name copied above, because the sender may be gone by now.
    rowMenu_->Run(menuItem);
    return;
  }
  if (msg.sType == toolkit::DUI_MSGTYPE_MENU) {
    // Only a sender that is a row of the file list opens the rows' menu. False stands for the
    // pointer; OpenMenuAtFocus passes true.
    if (rows_->List() && msg.pSender->GetParent() && rows_->List()->GetItemIndex(msg.pSender) >= 0) rowMenu_->Open(false);
    return;
  }
  if (msg.sType == "typeselect") {
    chooser_->OnTypeSelect(reinterpret_cast<const char*>(msg.wParam),
                           reinterpret_cast<const convert::EncParamInfo*>(msg.lParam));
    return;
  }
  if (msg.sType != toolkit::DUI_MSGTYPE_CLICK) return;
  // The options page sees a click before the button names below are compared.
  if (options_->OnNotify(msg)) return;
  const std::string name = msg.pSender->GetName();
  // The last branch needs at least one character after the prefix: "btnAds" has 6 and is ignored,
  // "btnAds1" has 7 and opens the address held in the button's user data.
  if (name == "btnAddFile" || name == "btnAddFileCenter") rows_->PickAndImport();
  else if (name == "cmbConverTo") chooser_->OpenChooser();
  else if (name == "btnDel") rows_->RemoveSelected();
  else if (name == "btnClear") rows_->Clear();
  else if (name == "btnStart") batch_->OnStartClicked();
  else if (name == "lblProgress") rows_->HandleRowClick(msg);
  else if (name.size() > 6 && name.rfind("btnAds", 0) == 0) OpenFeedAddress(msg.pSender->GetUserData());
}

bool CMainWnd::PressButton(const char* name) {
  toolkit::CControlUI* button = m_PaintManager.FindControl(name);
  // Ability to take the keyboard focus serves as the test for a button that can be pressed now.
  if (!button || !button->CanTakeKeyboardFocus()) return false;
  return button->Activate();
}

bool CMainWnd::EditHasFocus() const {
  auto* edit = dynamic_cast<toolkit::CEditUI*>(m_PaintManager.GetFocus());
  // A read-only edit does not count, so Delete and Ctrl+A still act on the rows while it has the
  // focus.
  return edit && !edit->IsReadOnly();
}

bool CMainWnd::HandleShortcut(int key, int keyState) {
  if (!rows_) return CAppBaseMainWnd::HandleShortcut(key, keyState);
  // The order of the tests decides who gets a key: the options page first, then Ctrl+O and
  // Ctrl+Return even from within an edit, then the focused edit. Delete typed in an edit thus goes
  // to the base and removes no rows.
  if (options_->HandleKey(key)) return true;
  const bool ctrl = keyState & toolkit::MK_CONTROL;
  // A shortcut whose button is not there now (an import or a batch runs) does nothing,
  // and the key goes nowhere else either.
  if (ctrl && key == 'O') {
    // The second button is tried only when the first cannot be pressed.
    if (!PressButton("btnAddFile")) PressButton("btnAddFileCenter");
    return true;
  }
  if (ctrl && key == toolkit::VK_RETURN) {
    PressButton("btnStart");
    return true;
  }
  if (EditHasFocus()) return CAppBaseMainWnd::HandleShortcut(key, keyState);
  if (!ctrl && key == toolkit::VK_DELETE) {
    PressButton("btnDel");
    return true;
  }
  if (ctrl && key == 'A') {
    rows_->SelectAll();
    return true;
  }
  return CAppBaseMainWnd::HandleShortcut(key, keyState);
}

void CMainWnd::OpenMenuAtFocus() {
  toolkit::CControlUI* focus = m_PaintManager.GetFocus();
  if (focus && focus->GetName() == "cmbConverTo" && chooser_) {
    chooser_->OpenChooser();
    return;
  }
  // With no row selected the list has no menu of its own, and the base decides.
  if (focus && rows_ && focus == static_cast<toolkit::CControlUI*>(rows_->List()) && !rows_->SelectedJobs().empty()) {
    rowMenu_->Open(true);
    return;
  }
  CAppBaseMainWnd::OpenMenuAtFocus();
}

bool CMainWnd::RunMenuCommand(const std::string& name) {
  if (name == "menuRetryFailed" && rowMenu_) {
    // The window is brought back first, so the retry starts with its rows in view.
    ShowFromTray();
    rowMenu_->RetryAllFailed();
    return true;
  }
  return CAppBaseMainWnd::RunMenuCommand(name);
}

void CMainWnd::ShowOptions() {
  // Before BindControls there is no page, and the request is dropped.
  if (options_) options_->Open();
}

void CMainWnd::OnOutputFolderChanged(const std::string& folder) {
  if (options_) options_->ShowOutputFolder(folder);
}

void CMainWnd::Shutdown() {
  if (shutDown_) return;
  // Set before the work starts, so a call that comes back in while this one runs returns at once.
  shutDown_ = true;
  // 1. No worker may wait on the window from here on: waiting sends return 0 at once.
  CloseWorkerChannel();
  // These hooks are cleared while the helpers still exist, so that no later call through them
  // reaches a freed one.
  if (app::CurrentNotifyHandler()) app::SetNotifyHandler(nullptr);
  app::SetMessageBoxService(nullptr);
  app::SetMainMessageTarget(nullptr);
  // 2. Stop what runs: the batch's converters, the imports, the probes, the network.
  if (batch_) batch_->StopForShutdown();
  if (imports_) imports_->Close();
  if (jobs_) jobs_->CancelAll();
  convert::ProbeServicePool::Shared().Shutdown();
  // The restore started in BindControls must end before its chooser is freed below.
  if (chooser_) chooser_->JoinRestore();
  net::StopAllTransfers();
  net::WaitForFeedThreads();
  // 3. Join and free, newest user first.
  batch_.reset();
  rowMenu_.reset();
  chooser_.reset();
  rows_.reset();
  // After the batch (whose last changes it writes), before the job list it watches.
  kept_.reset();
  jobs_.reset();
  // Freed after the job list, which was built on a reference to it.
  imports_.reset();
  // Comes last: messages sent while the window goes find rows_ null and pass straight to the base.
  DestroyWindow();
}

}  // namespace ui
