/*
 * Keeps a stop flag and the running children under one mutex, so whichever of a throw and a
 * registration comes second kills the child.
 */
#include "convert/StopSwitch.h"

#include "platform/ChildProcess.h"

namespace convert {

void StopSwitch::Throw() {
  std::lock_guard<std::mutex> guard(lock_);
  thrown_ = true;
  // Kill only sends a signal; the runs notice the end of their pipes and clean up.
  for (platform::ChildProcess* child : children_) child->Kill();
}

bool StopSwitch::Thrown() const {
  std::lock_guard<std::mutex> guard(lock_);
  return thrown_;
}

void StopSwitch::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  thrown_ = false;
}

StopSwitch::Registration::Registration(StopSwitch* stopSwitch, platform::ChildProcess& child)
    : stopSwitch_(stopSwitch), child_(child) {
  // A null switch makes the registration a no-op.
  if (!stopSwitch_) return;
  std::lock_guard<std::mutex> guard(stopSwitch_->lock_);
  if (stopSwitch_->thrown_) {
    child_.Kill();
    return;
  }
  stopSwitch_->children_.insert(&child_);
}

StopSwitch::Registration::~Registration() {
  if (!stopSwitch_) return;
  std::lock_guard<std::mutex> guard(stopSwitch_->lock_);
  // Erasing a child that was never inserted does nothing. Taking the lock also waits out a Throw
  // that may be using the pointer.
  stopSwitch_->children_.erase(&child_);
}

}  // namespace convert
