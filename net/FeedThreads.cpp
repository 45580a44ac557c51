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

std::mutex g_threadsLock;
std::vector<FeedThread> g_threads;

}  // namespace

void StartFeedThread(std::function<void()> body) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::vector<FeedThread> finished;
  {
    std::lock_guard<std::mutex> lock(g_threadsLock);
    // Threads that have ended are joined here, so repeated checks do not pile them up.
    for (auto it = g_threads.begin(); it != g_threads.end();) {
      if (it->done->load()) {
        finished.push_back(std::move(*it));
        it = g_threads.erase(it);
      } else {
        ++it;
      }
    }
    g_threads.push_back({std::thread([body = std::move(body), done] {
                           body();
                           done->store(true);
                         }),
                         done});
  }
  for (FeedThread& thread : finished) thread.thread.join();
}

void WaitForFeedThreads() {
  while (true) {
    std::vector<FeedThread> running;
    {
      std::lock_guard<std::mutex> lock(g_threadsLock);
      if (g_threads.empty()) return;
      running.swap(g_threads);
    }
    for (FeedThread& thread : running) thread.thread.join();
  }
}

}  // namespace net
