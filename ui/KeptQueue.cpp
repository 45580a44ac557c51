/*
 * Opens the queue store, rebuilds its kept records as jobs, lists them, gives them rows, and
 * leaves the store observing the job list until destruction. Two outcomes return before store_ is
 * set, so Keeping() stays false and the destructor has nothing to undo.
 */
#include "ui/KeptQueue.h"

#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "convert/JobList.h"
#include "ui/JobRows.h"

namespace ui {

namespace {

// Also as a balloon: the start-up update check takes the status line a moment later.
constexpr int kNoticeChannels = app::kNotifyStatusLine | app::kNotifyBalloon;

}  // namespace

KeptQueue::KeptQueue(convert::JobList& jobs, JobRows& rows, const std::string& path) : jobs_(jobs) {
  convert::QueueStore::Opened opened = convert::QueueStore::Open(path);
  switch (opened.state) {
    case convert::QueueStore::OpenState::kKept:
      break;
    case convert::QueueStore::OpenState::kMovedAside:
      app::WriteLog("queue: " + path + " could not be read (" + opened.reason + "); moved to " + opened.asidePath);
      app::NotifyUser(app::FillIn(app::TextOr("status_queue_damaged", "上次的文件列表已损坏，无法读取，已另存为 %1；列表从空开始"),
                                  {opened.asidePath}),
                      kNoticeChannels);
      // Goes on to take the store, unlike the two cases below.
      break;
    case convert::QueueStore::OpenState::kInUse:
      app::NotifyUser(app::TextOr("status_queue_in_use", "另一个正在运行的程序正在保存文件列表，本窗口的列表在退出后不会保留"),
                      kNoticeChannels);
      return;
    case convert::QueueStore::OpenState::kUnusable:
      app::WriteLog("queue: " + path + " cannot be kept: " + opened.reason);
      return;
  }
  store_ = std::move(opened.store);
  std::vector<std::shared_ptr<convert::ConversionJob>> kept;
  kept.reserve(opened.kept.size());
  for (const convert::KeptJob& job : opened.kept) kept.push_back(convert::RestoreJob(job));
  // Listed before the store becomes the observer, so it is not told of jobs it already holds.
  jobs_.AddKeptJobs(kept);
  // Jobs that were converting when the last run ended wait again: keep that too.
  jobs_.SetObserver(store_.get());
  // kept[i] was restored from opened.kept[i], so one index serves both.
  for (size_t i = 0; i < kept.size(); ++i) {
    if (opened.kept[i].state == convert::kJobConverting) jobs_.ReportChange(*kept[i]);
  }
  // Rows come last because JobRows skips a job that the list does not contain yet.
  rows.AddKeptRows(kept);
}

KeptQueue::~KeptQueue() {
  if (!store_) return;
  // The list holds a raw pointer to the store, so it must let go before the store is destroyed.
  jobs_.SetObserver(nullptr);
  store_.reset();
}

}  // namespace ui
