/*
 * Shows the row menu, sets its entries for the current selection and carries out the chosen one.
 * Open puts the menu up, Prepare fills it when its init message comes, and Run receives the name
 * of the clicked entry. Convert again and retry both put jobs back to waiting, but only retry goes
 * on to start a batch. The selection is read anew at each step, so a job may have changed state
 * between the greying and the click, and the actions test it again.
 */
#include "ui/JobRowMenu.h"

#include <set>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "convert/ConversionJob.h"
#include "convert/JobList.h"
#include "ui/BatchControl.h"
#include "ui/CAppBaseMainWnd.h"
#include "ui/CAppMenu.h"
#include "ui/JobRows.h"
#include "ui/ShellOpenAsync.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace ui {
namespace {

// Ties a menu row to its label control and to the language key with its built-in text; row is also
// the command name that Run compares.
struct Entry {
  const char* row;
  const char* label;
  const char* key;
  const char* builtIn;
};
constexpr Entry kEntries[] = {
    {"menuRowAgain", "menutxtRowAgain", "menu_row_convert_again", "重新转换"},
    {"menuRowRetry", "menutxtRowRetry", "menu_row_retry", "重试"},
    {"menuRowOpenFolder", "menutxtRowOpenFolder", "menu_row_open_folder", "打开所在目录"},
    {"menuRowRemove", "menutxtRowRemove", "menu_row_remove", "移除"},
};

bool Ended(const convert::ConversionJob& job) {
  return job.State() == convert::kJobConverted || job.State() == convert::kJobFailed;
}

}  // namespace

void JobRowMenu::Open(bool fromKeyboard) {
  toolkit::CListUI* list = rows_.List();
  // Without a selected job there is nothing to act on, and front() below needs at least one
  // selected index.
  if (!list || rows_.SelectedJobs().empty()) return;
  if (!fromKeyboard) {
    PopupMenu("menurow.xml", kRowMenuKind, &window_, list);
    return;
  }
  // GetCurSel may be negative while rows are selected; with -1 and selected indexes starting at 3,
  // the menu drops from row 3. If that row cannot be had, it drops from the list itself.
  const int current = list->GetCurSel() >= 0 ? list->GetCurSel() : list->GetSelectedIndexes().front();
  toolkit::CControlUI* row = list->GetItemAt(current);
  PopupMenuBelow("menurow.xml", kRowMenuKind, &window_, row ? row : list);
}

void JobRowMenu::Prepare(toolkit::CPaintManagerUI* menu) {
  if (!menu) return;
  // One fitting job is enough to enable an entry: with one failed and four waiting rows selected,
  // retry is offered and later skips the four.
  bool anyEnded = false, anyFailed = false;
  for (const convert::ConversionJob* job : rows_.SelectedJobs()) {
    anyEnded = anyEnded || Ended(*job);
    anyFailed = anyFailed || job->State() == convert::kJobFailed;
  }
  for (const Entry& entry : kEntries) {
    if (toolkit::CControlUI* label = menu->FindControl(entry.label)) label->SetText(app::TextOr(entry.key, entry.builtIn));
    toolkit::CControlUI* row = menu->FindControl(entry.row);
    if (!row) continue;
    const std::string name = entry.row;
    // Rows leave the list only while no batch runs, as with the remove button.
    const bool applies = name == "menuRowAgain"   ? anyEnded
                         : name == "menuRowRetry" ? anyFailed
                         : name == "menuRowRemove" ? !batch_.Running()
                                                   : true;
    row->SetEnabled(applies);
  }
}

// The last branch separates two cases: a remove chosen while a batch runs does nothing but still
// returns true, as the name was recognised, and an unknown name returns false.
bool JobRowMenu::Run(const std::string& command) {
  if (command == "menuRowAgain") ConvertAgain();
  else if (command == "menuRowRetry") RetrySelected();
  else if (command == "menuRowOpenFolder") OpenFolders();
  else if (command == "menuRowRemove" && !batch_.Running()) rows_.RemoveSelected();
  else return command == "menuRowRemove";
  return true;
}

void JobRowMenu::ConvertAgain() {
  int requeued = 0;
  for (convert::ConversionJob* job : rows_.SelectedJobs()) {
    // The next Start converts it to what is chosen then; its earlier output stays.
    if (!job->Requeue(false)) continue;
    jobs_.ReportChange(*job);
    rows_.RefreshRow(job);
    ++requeued;
  }
  // Counts only the jobs that Requeue accepted, so the message can name fewer files than are
  // selected.
  if (requeued > 0) {
    window_.SetStatusText(app::FillIn(app::TextOr("status_convert_again", "%1 个文件将重新转换，点击“开始转换”开始"),
                                      {std::to_string(requeued)}));
  }
}

void JobRowMenu::RetrySelected() {
  int requeued = 0;
  for (convert::ConversionJob* job : rows_.SelectedJobs()) {
    // The state is tested first, so a selected job that has not failed is never requeued here.
    if (job->State() != convert::kJobFailed || !job->Requeue(true)) continue;
    jobs_.ReportChange(*job);
    rows_.RefreshRow(job);
    ++requeued;
  }
  ConvertRequeued(requeued);
}

void JobRowMenu::RetryAllFailed() {
  int requeued = 0;
  // Walks a snapshot of the whole list, so the selection plays no part.
  for (const auto& job : jobs_.Snapshot()) {
    if (job->State() != convert::kJobFailed || !job->Requeue(true)) continue;
    jobs_.ReportChange(*job);
    rows_.RefreshRow(job.get());
    ++requeued;
  }
  // Unlike the row entry, which is greyed without a failed job, this command can be chosen at any
  // time and therefore has to answer.
  if (requeued == 0) {
    window_.SetStatusText(app::TextOr("status_no_failed", "没有转换失败的文件"));
    return;
  }
  ConvertRequeued(requeued);
}

void JobRowMenu::ConvertRequeued(int requeued) {
  if (requeued == 0) return;
  // A running batch takes them when it reaches the end of the list.
  if (!batch_.Running()) batch_.OnStartClicked();
}

void JobRowMenu::OpenFolders() {
  // The set opens each folder once: five selected jobs with two output folders give two opens.
  std::set<std::string> folders;
  for (const convert::ConversionJob* job : rows_.SelectedJobs()) {
    const std::optional<convert::JobStart> start = job->StartedWith();
    // A job that was started keeps the folder it was started with, even if the setting has changed
    // since; the others use the current output folder.
    folders.insert(start && !start->outputFolder.empty() ? start->outputFolder : app::Settings().savepath.textValue);
  }
  for (const std::string& folder : folders) OpenInBackground(folder);
}

}  // namespace ui
