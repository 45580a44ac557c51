#pragma once
// Stops converter runs from another thread. A run registers its child while it runs;
// throwing the switch kills every registered child and every child registered later, so
// a run that starts just after the stop ends at once too. Throwing never waits for a run.
#include <mutex>
#include <set>

namespace platform {
class ChildProcess;
}

namespace convert {

class StopSwitch {
 public:
  // Kills the registered children; later registrations kill their child at once.
  void Throw();
  bool Thrown() const;
  // Ready for the next batch.
  void Reset();

  // Holds a started child registered for its lifetime; destroy it before the child.
  class Registration {
   public:
    Registration(StopSwitch* stopSwitch, platform::ChildProcess& child);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    StopSwitch* stopSwitch_;
    platform::ChildProcess& child_;
  };

 private:
  mutable std::mutex lock_;
  bool thrown_ = false;
  std::set<platform::ChildProcess*> children_;
};

}  // namespace convert
