#include "net/FeedThreads.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace net {
namespace {

struct FeedThread {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

struct FeedThreadList {
  std::mutex lock;
  std::vector<FeedThread> threads;
};

// Never destroyed: when the process ends without an orderly shutdown (exit() from the
// display connection's error handler when the X server goes away), a running check must
// not turn into std::terminate from the destructor of a thread still joinable.
FeedThreadList& Threads() {
  static FeedThreadList* list = new FeedThreadList;
  return *list;
}

}  // namespace

void StartFeedThread(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::vector<FeedThread> finished;
  FeedThreadList& list = Threads();
  {
    std::lock_guard<std::mutex> lock(list.lock);
    // Threads that have ended are joined here, so repeated checks do not pile them up.
    for (auto it = list.threads.begin(); it != list.threads.end();) {
      if (it->done->load()) {
        finished.push_back(std::move(*it));
        it = list.threads.erase(it);
      } else {
        ++it;
      }
    }
    list.threads.push_back({std::thread([body = std::move(body), done] {
                           body();
                           done->store(true);
                         }),
                         done});
  }
  for (FeedThread& thread : finished) thread.thread.join();
}

void WaitForFeedThreads() {
  FeedThreadList& list = Threads();
  while (true) {
    std::vector<FeedThread> running;
    {
      std::lock_guard<std::mutex> lock(list.lock);
      if (list.threads.empty()) return;
      running.swap(list.threads);
    }
    for (FeedThread& thread : running) thread.thread.join();
  }
}

}  // namespace net
