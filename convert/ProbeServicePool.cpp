/*
 * Lends probe services to requesting threads and takes them back. Ask borrows one with Take, talks
 * to it without holding the pool's lock, and returns it through Give, which also counts failures
 * in a row. Ask's thread owns a borrowed service, while busy_ holds only a plain pointer for
 * interrupting and counting it. Changing the program or shutting down empties both sets, and Give
 * then recognises an outdated service by its absence from busy_. The pool's lock is taken before a
 * service's own lock, never the other way round.
 */
#include "convert/ProbeServicePool.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "app/Log.h"
#include "app/ProgramLayout.h"
#include "convert/ProbeService.h"
#include "convert/StopSwitch.h"

namespace convert {

ProbeServicePool& ProbeServicePool::Shared() {
  static ProbeServicePool* const shared = [] {
    auto* pool = new ProbeServicePool();
    // The shared pool is never deleted, so its destructor cannot end the services; this exit
    // handler does.
    std::atexit([] { ProbeServicePool::Shared().Shutdown(); });
    return pool;
  }();
  return *shared;
}

// hardware_concurrency may return 0 when the count is unknown; the limit is then 2.
size_t ProbeServicePool::DefaultLimit() { return std::max<size_t>(2, std::thread::hardware_concurrency()); }

ProbeServicePool::ProbeServicePool(size_t limit) : limit_(std::max<size_t>(1, limit)) {}

ProbeServicePool::~ProbeServicePool() { Shutdown(); }

void ProbeServicePool::SetProgram(const std::string& program) {
  std::unique_lock<std::mutex> guard(lock_);
  EndAllLocked(guard);
  program_ = program;
  programSet_ = true;
  // Together with the death count below, this revives a pool that was shut down or had given up.
  shutDown_ = false;
  deathsInARow_ = 0;
}

void ProbeServicePool::UseProgramFolder() {
  SetProgram({});
  std::lock_guard<std::mutex> guard(lock_);
  // SetProgram has just marked the empty program as chosen; clearing the mark makes the next Take
  // look it up.
  programSet_ = false;
}

void ProbeServicePool::SetEnabled(bool enabled) {
  std::lock_guard<std::mutex> guard(lock_);
  enabled_ = enabled;
}

void ProbeServicePool::SetTimeLimit(int timeLimitMs) {
  std::lock_guard<std::mutex> guard(lock_);
  timeLimitMs_ = std::max(1, timeLimitMs);
}

void ProbeServicePool::Shutdown() {
  std::unique_lock<std::mutex> guard(lock_);
  // Set before EndAllLocked wakes the waiting requests, so they leave Take with no service instead
  // of starting a new one.
  shutDown_ = true;
  EndAllLocked(guard);
}

// Expects the lock held and returns with it held, but releases it in between, because destroying a
// service waits for its process. Other threads may change the pool during that gap, so callers
// must not rely on state read before the call.
void ProbeServicePool::EndAllLocked(std::unique_lock<std::mutex>& guard) {
  std::vector<std::unique_ptr<ProbeService>> idle;
  idle.swap(idle_);
  // A busy service's request ends as if it had died; it is thrown away when it comes back.
  for (ProbeService* service : busy_) service->Interrupt();
  busy_.clear();
  freed_.notify_all();
  guard.unlock();
  idle.clear();  // kills and collects them
  guard.lock();
}

std::vector<pid_t> ProbeServicePool::ServicePids() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<pid_t> pids;
  for (const auto& service : idle_) pids.push_back(service->Pid());
  for (const ProbeService* service : busy_) pids.push_back(service->Pid());
  // A service without a running process reports -1 and is left out.
  pids.erase(std::remove(pids.begin(), pids.end(), -1), pids.end());
  return pids;
}

std::unique_ptr<ProbeService> ProbeServicePool::Take() {
  // Looked up on every request unless set: the program folder can change (tests), and
  // the lookup is one access() call against a probe that costs milliseconds.
  std::unique_lock<std::mutex> guard(lock_);
  const bool lookUp = !programSet_;
  guard.unlock();
  const std::string found = lookUp ? app::ProbeServiceProgram() : std::string();
  guard.lock();
  // programSet_ is read again because SetProgram may have run during the unlocked lookup, and its
  // choice must win over the program found.
  if (!programSet_ && found != program_) {
    EndAllLocked(guard);
    program_ = found;
    deathsInARow_ = 0;
  }
  for (;;) {
    if (!enabled_ || shutDown_ || program_.empty() || deathsInARow_ >= kDeathsBeforeGivingUp) return nullptr;
    std::unique_ptr<ProbeService> service;
    if (!idle_.empty()) {
      service = std::move(idle_.back());
      idle_.pop_back();
    } else if (busy_.size() < limit_) {
      // Only the object is made here; its process starts in its own Ask, outside the pool's lock.
      // idle_ is empty at this point, so busy_ alone is held against the limit: with a limit of 4
      // and 4 busy, a fifth request waits.
      service = std::make_unique<ProbeService>(program_);
    }
    if (service) {
      busy_.insert(service.get());
      return service;
    }
    freed_.wait(guard);
  }
}

void ProbeServicePool::Give(std::unique_ptr<ProbeService> service, ProbeService::Outcome outcome) {
  std::unique_lock<std::mutex> guard(lock_);
  const bool ours = busy_.erase(service.get()) > 0;
  freed_.notify_one();
  if (!ours) {
    guard.unlock();
    service.reset();  // ended by SetProgram or Shutdown while it was asked
    return;
  }
  if (outcome == ProbeService::Outcome::kAnswered) {
    deathsInARow_ = 0;
  } else if (outcome == ProbeService::Outcome::kStopped || outcome == ProbeService::Outcome::kTimedOut) {
    // A stop says nothing about the service's health, nor does a slow file: a few large
    // valid files in a row must not switch the services off for the rest of the run.
  } else if (++deathsInARow_ == kDeathsBeforeGivingUp) {
    // Reached by kDied and kNotStarted. The comparison is for equality, so a fourth failure from a
    // request already under way does not log again.
    app::WriteLog("probe service \"" + program_ + "\" failed " + std::to_string(kDeathsBeforeGivingUp) +
                  " times in a row; files are probed with the converter from now on");
  }
  // A service whose process has ended goes back too: its next Ask starts a new process.
  idle_.push_back(std::move(service));
}

bool ProbeServicePool::Ask(const ProbeRequest& request, StopSwitch* stop, ProbeAnswer& answer) {
  std::unique_ptr<ProbeService> service = Take();
  if (!service) return false;
  int timeLimitMs;
  {
    std::lock_guard<std::mutex> guard(lock_);
    timeLimitMs = timeLimitMs_;
  }
  const ProbeService::Outcome outcome = service->Ask(request, timeLimitMs, stop, answer);
  switch (outcome) {
    case ProbeService::Outcome::kAnswered:
    case ProbeService::Outcome::kStopped:
      break;
    case ProbeService::Outcome::kNotStarted:
      app::WriteLog("probe service \"" + service->Program() + "\" could not be started; probing \"" +
                    request.source + "\" with the converter");
      break;
    case ProbeService::Outcome::kDied:
      app::WriteLog("probe service ended while probing \"" + request.source + "\"; probing it with the converter");
      break;
    case ProbeService::Outcome::kTimedOut:
      app::WriteLog("probe service took more than " + std::to_string(timeLimitMs) + " ms on \"" +
                    request.source + "\" and was ended; probing it with the converter");
      break;
  }
  Give(std::move(service), outcome);
  return outcome == ProbeService::Outcome::kAnswered;
}

}  // namespace convert
