#pragma once
// Fixtures for the feed and script-synchronisation tests (their own namespace, so they
// never meet the other suites' recorders of the same name): a vendor site on 127.0.0.1
// whose files can change between requests, a message target and a notice handler that
// record what the window would be told, and the log's text.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/Log.h"
#include "app/MessageTarget.h"
#include "app/NotifyUser.h"
#include "platform/CodePage.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/support/TestFolder.h"

namespace feed_testing {

using testing_support::LoopbackHttpServer;
using testing_support::TestFolder;

// Serves whatever was last put at a path; everything else is 404.
class FeedTestSite {
 public:
  FeedTestSite() {
    server_.Routes().Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Recorded before the answer goes out, so a client that has its answer always
      // finds its request here.
      requested_.push_back(request.path);
      if (request.path == holdPath_) {
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
      }
      auto it = files_.find(request.path);
      if (it == files_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(it->second.body, it->second.contentType);
    });
  }
  ~FeedTestSite() { Release(); }

  void Put(const std::string& path, const std::string& body, const std::string& contentType = "text/plain") {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = {body, contentType};
  }
  void Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.erase(path);
  }
  std::string Url(const std::string& path) const { return server_.Url(path); }
  std::string Base() const { return server_.Url("/"); }

  // Requests for the path wait until Release; WaitUntilHeld returns once one waits.
  void Hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdPath_ = path;
    holding_ = true;
  }
  void WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return held_ > 0; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    holding_ = false;
    changed_.notify_all();
  }

  // Paths requested, in order of arrival.
  std::vector<std::string> RequestedPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requested_;
  }
  int CountRequests(const std::string& path) const {
    int count = 0;
    for (const std::string& requested : RequestedPaths()) count += requested == path;
    return count;
  }

 private:
  struct File {
    std::string body;
    std::string contentType;
  };
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, File> files_;
  std::vector<std::string> requested_;
  std::string holdPath_;
  bool holding_ = false;
  int held_ = 0;
  // Last, so it stops (and its handlers end) before the state above goes away.
  LoopbackHttpServer server_;
};

// Records every message with its texts copied during the call; answers sends of 1027
// kind 1 with the configured answer.
class RecordingTarget : public app::MessageTarget {
 public:
  struct Entry {
    uint32_t message;
    intptr_t wParam;
    intptr_t lParam;
    bool sent;
    std::string text1;  // wParam / lParam read as texts where the message carries texts
    std::string text2;
  };

  RecordingTarget() { app::SetMainMessageTarget(this); }
  ~RecordingTarget() override { app::SetMainMessageTarget(nullptr); }

  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    Record(message, wParam, lParam, true);
    return message == 1027 && wParam == 1 ? answer.load() : 0;
  }
  bool PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    Record(message, wParam, lParam, false);
    return true;
  }
  std::vector<Entry> Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  std::vector<Entry> Of(uint32_t message) const {
    std::vector<Entry> found;
    for (const Entry& entry : Entries()) {
      if (entry.message == message) found.push_back(entry);
    }
    return found;
  }

  std::atomic<intptr_t> answer{7};

 private:
  static std::string Text(intptr_t pointer) { return pointer ? reinterpret_cast<const char*>(pointer) : ""; }
  void Record(uint32_t message, intptr_t wParam, intptr_t lParam, bool sent) {
    Entry entry{message, wParam, lParam, sent, "", ""};
    if (message == 1026) {
      entry.text1 = Text(wParam);
      entry.text2 = Text(lParam);
    } else if (message == 1027 || message == 1028) {
      entry.text2 = Text(lParam);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(entry);
  }
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

class RecordingNotices : public app::NotifyHandler {
 public:
  RecordingNotices() { app::SetNotifyHandler(this); }
  ~RecordingNotices() override { app::SetNotifyHandler(nullptr); }
  void ShowStatusLine(const std::string& text) override { Add("status:" + text); }
  void ShowBalloon(const std::string& text) override { Add("balloon:" + text); }
  void ShowMessageBox(const std::string& text) override { Add("box:" + text); }
  std::vector<std::string> Seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  void Add(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(text);
  }
  mutable std::mutex mutex_;
  std::vector<std::string> seen_;
};

using testing_support::ReadLogText;

}  // namespace feed_testing
