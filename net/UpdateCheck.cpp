#include "net/UpdateCheck.h"

#include <atomic>
#include <chrono>
#include <string>

#include "app/APPCONFIG.h"
#include "app/LanguagePacks.h"
#include "app/Log.h"
#include "app/MessageTarget.h"
#include "app/Messages.h"
#include "app/NotifyUser.h"
#include "app/ProductIdentity.h"
#include "net/AnnouncementFeed.h"
#include "net/FeedThreads.h"
#include "net/HttpClient.h"
#include "net/ScriptBlockParser.h"
#include "net/TransferBudget.h"
#include "net/UpdateFeedParser.h"
#include "net/WebAddress.h"
#include "platform/ThreadServices.h"

namespace net {
namespace {

constexpr intptr_t kAnswerYes = 6;
constexpr intptr_t kShowQuestion = 1;
constexpr intptr_t kShowLatestVersion = 2;
constexpr intptr_t kShowUnreachable = 3;

std::atomic<bool> g_checkBusy{false};
std::atomic<int> g_testCheckLimitMs{0};

// Taken without waiting; released on every path that took it.
class BusyGuard {
 public:
  BusyGuard() {
    bool expected = false;
    taken_ = g_checkBusy.compare_exchange_strong(expected, true);
  }
  ~BusyGuard() {
    if (taken_) g_checkBusy.store(false);
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  bool Taken() const { return taken_; }

 private:
  bool taken_ = false;
};

class ThreadServices {
 public:
  ThreadServices() : ready_(platform::InitializeThreadServices()) {}
  ~ThreadServices() {
    if (ready_) platform::UninitializeThreadServices();
  }
  ThreadServices(const ThreadServices&) = delete;
  ThreadServices& operator=(const ThreadServices&) = delete;

 private:
  bool ready_;
};

// The feed, then (when that failed or the feed asks for it) the fallback address, and
// the feed once more when the fallback gave nothing. 1 when the last reading succeeded.
int FetchFeed(const app::ProductIdentity& identity, app::UpdateFeedRecord& record) {
  // Up to three readings of three methods each: one limit for all of them together.
  const int forTesting = g_testCheckLimitMs.load();
  const TransferBudget budget(std::chrono::milliseconds(forTesting > 0 ? forTesting : kUpdateCheckLimitMs));
  int result = ParseUpdateFeed(identity.updateFeedAddress, record);
  if (result != 1 || record.useFallback != 0) {
    result = ParseUpdateFeed(identity.fallbackUpdateFeedAddress, record);
    if (result == 0) result = ParseUpdateFeed(identity.updateFeedAddress, record);
  }
  return result;
}

void MarkFirstUseDone() {
  app::APPCONFIG& settings = app::Settings();
  if (settings.firstuse.intValue == 0) return;
  settings.SetIntAndSave(settings.firstuse, 0);
}

}  // namespace

void SetUpdateCheckTimeLimitForTesting(int milliseconds) { g_testCheckLimitMs.store(milliseconds); }

std::string NewVersionQuestion(const std::string& version, const std::string& news) {
  return app::FillIn(app::TextOr("core_update_question", "发现新版本：%1，更新内容：\n\n%2\n\n是否更新？"), {version, news});
}

std::string UnreachableText() {
  return app::TextOr("message_server_unreachable", "服务器连接不上，无法获取最新版本信息。请检查当前网络!");
}

std::string DownloadAddressToOpen(const std::string& downloadAddress) {
  std::string address = downloadAddress;
  for (size_t at = 0; (at = address.find(".rar", at)) != std::string::npos; at += 4) {
    address.replace(at, 4, ".exe");
  }
  return address;
}

UpdateCheckOutcome UpdateCheck(bool manual, UpdateHooks& hooks) {
  ThreadServices services;
  BusyGuard busy;
  if (!busy.Taken()) return UpdateCheckOutcome::kBusy;

  hooks.OnUpdateCheckBegin();

  app::ProductIdentity& identity = app::Identity();
  app::UpdateFeedRecord record = identity.FeedSnapshot();
  record.helpAddress = identity.helpPageAddress;
  const int fetched = FetchFeed(identity, record);
  identity.PublishFeed(record);
  if (fetched != 1) {
    // Stopped for shutdown: the server may be fine, and nobody is left to read the notice.
    if (TransfersStopped()) return UpdateCheckOutcome::kUnreachable;
    if (manual) {
      app::SendToMain(app::kMsgShowText, kShowUnreachable, 0);
    } else {
      // Nobody asked: an offline start is no alarm, so no balloon or notification, one
      // line below the list.
      app::NotifyUser(UnreachableText(), app::kNotifyStatusLine);
    }
    return UpdateCheckOutcome::kUnreachable;
  }

  StartFeedThread(AnnouncementFeed);
  app::NotifyUser(record.news, app::kNotifyStatusLine);
  MarkFirstUseDone();

  UpdateCheckOutcome outcome = UpdateCheckOutcome::kUpToDate;
  if (record.version != identity.versionText) {
    outcome = UpdateCheckOutcome::kOtherVersion;
    identity.newVersionFlag = 1;
    if (manual) {
      const std::string question = NewVersionQuestion(record.version, record.news);
      const intptr_t answer =
          app::SendToMain(app::kMsgShowText, kShowQuestion, reinterpret_cast<intptr_t>(question.c_str()));
      if (answer == kAnswerYes) {
        const std::string address = DownloadAddressToOpen(record.downloadAddress);
        // The feed travels over plain HTTP, so its download address could name anything
        // the desktop knows how to open; only web addresses go to the browser.
        if (IsWebAddress(address)) {
          hooks.OpenDownloadAddress(address);
        } else {
          app::WriteLog("update: download address \"" + LoggableText(address) + "\" is not a web address; not opened");
        }
      }
    } else {
      app::PostToMain(app::kMsgNewVersion, 0, 0);
    }
  } else if (manual) {
    app::PostToMain(app::kMsgShowText, kShowLatestVersion, 0);
  } else {
    app::NotifyUser(app::TextOr("core_update_latest", "当前版本是最新版!"), app::kNotifyStatusLine);
  }

  hooks.OnUpdateCheckEnd(manual);
  return outcome;
}

void StartUpdateCheck(bool manual, UpdateHooks& hooks) {
  StartFeedThread([manual, &hooks] { UpdateCheck(manual, hooks); });
}

}  // namespace net
