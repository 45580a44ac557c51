#pragma once
// One time limit shared by every transfer a piece of work makes on the calling thread.
// Each transfer also has its own deadline, but work that tries several addresses and
// several methods would otherwise add those up: a server trickling a byte every few
// seconds made one update check last a quarter of an hour. While a budget is in scope,
// each transfer on that thread ends when the budget does, and one begun after it has run
// out fails at once. Budgets do not nest: an inner one replaces the outer until it ends.
#include <chrono>
#include <optional>

namespace net {

class TransferBudget {
 public:
  explicit TransferBudget(std::chrono::milliseconds total);
  ~TransferBudget();
  TransferBudget(const TransferBudget&) = delete;
  TransferBudget& operator=(const TransferBudget&) = delete;

  // Milliseconds left of the calling thread's budget (0 once spent); none without one.
  static std::optional<long> RemainingMs();

 private:
  std::optional<std::chrono::steady_clock::time_point> outer_;
};

}  // namespace net
