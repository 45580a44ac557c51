#pragma once
// The probe services of the program: at most max(2, cores) of them, started on demand
// and kept running for the next file. A request takes an idle service, or starts one
// while fewer than the limit run, or waits for one to come free. When no service can
// answer (none installed, the service died or took too long, it was stopped) Ask says
// so, and the caller probes that file with the converter as before.
#include <sys/types.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "convert/ProbeProtocol.h"
#include "convert/ProbeService.h"

namespace convert {

class StopSwitch;

class ProbeServicePool {
 public:
  static constexpr int kDefaultTimeLimitMs = 5000;
  // Services that died one after another, with no answer between, before the pool stops
  // using them: a service that cannot run at all must not cost every file a start. A
  // request past its time limit is no death: the file was slow, not the service broken.
  static constexpr int kDeathsBeforeGivingUp = 3;

  // The program's pool, made at first use and never destroyed, since probe threads may
  // still ask while the program exits. Its services end with the program (Shutdown at
  // exit; each service also ends once its parent is gone).
  static ProbeServicePool& Shared();

  explicit ProbeServicePool(size_t limit = DefaultLimit());
  ~ProbeServicePool();
  ProbeServicePool(const ProbeServicePool&) = delete;
  ProbeServicePool& operator=(const ProbeServicePool&) = delete;

  static size_t DefaultLimit();

  // The service program; until set, app::ProbeServiceProgram(). Empty: no service.
  // Running services are ended; the next request starts the new program, also after
  // Shutdown.
  void SetProgram(const std::string& program);
  // Back to looking the program up in the program folder on every request.
  void UseProgramFolder();
  // Off: every request is answered "no service" (the converter probes everything).
  void SetEnabled(bool enabled);
  void SetTimeLimit(int timeLimitMs);

  // True with the answer when a service answered; false when the caller must fall back.
  bool Ask(const ProbeRequest& request, StopSwitch* stop, ProbeAnswer& answer);

  // Ends every service at once; requests after it get no service until SetProgram.
  void Shutdown();

  // The services' process ids (idle and busy), for tests and measurements.
  std::vector<pid_t> ServicePids() const;
  size_t Limit() const { return limit_; }

 private:
  // Takes an idle service or a new one; null when the pool gives none.
  std::unique_ptr<ProbeService> Take();
  void Give(std::unique_ptr<ProbeService> service, ProbeService::Outcome outcome);
  void EndAllLocked(std::unique_lock<std::mutex>& guard);

  const size_t limit_;
  mutable std::mutex lock_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<ProbeService>> idle_;
  std::set<ProbeService*> busy_;
  std::string program_;
  bool programSet_ = false;
  bool enabled_ = true;
  bool shutDown_ = false;
  int timeLimitMs_ = kDefaultTimeLimitMs;
  int deathsInARow_ = 0;
};

}  // namespace convert
