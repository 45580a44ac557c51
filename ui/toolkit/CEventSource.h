#pragma once
// A list of subscribers to one event of a control (for example its size event). Calling it
// calls them in order and stops at the first that returns false.
#include <functional>
#include <vector>

namespace toolkit {

class CEventSource {
 public:
  using Subscriber = std::function<bool(void*)>;

  CEventSource& operator+=(Subscriber subscriber) {
    subscribers_.push_back(std::move(subscriber));
    return *this;
  }
  bool operator()(void* param) const {
    // Copy: a subscriber may add others while being called.
    const std::vector<Subscriber> current = subscribers_;
    for (const Subscriber& s : current)
      if (!s(param)) return false;
    return true;
  }
  bool IsEmpty() const { return subscribers_.empty(); }
  void Clear() { subscribers_.clear(); }

 private:
  std::vector<Subscriber> subscribers_;
};

}  // namespace toolkit
