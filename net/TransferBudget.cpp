/*
 * Keeps one end time per thread; each budget saves the previous one and puts it back, so budgets
 * must be destroyed on their own thread, in reverse order of creation.
 */
#include "net/TransferBudget.h"

namespace net {
namespace {

thread_local std::optional<std::chrono::steady_clock::time_point> t_budgetEnd;

}  // namespace

TransferBudget::TransferBudget(std::chrono::milliseconds total) : outer_(t_budgetEnd) {
  t_budgetEnd = std::chrono::steady_clock::now() + total;
}

TransferBudget::~TransferBudget() { t_budgetEnd = outer_; }

std::optional<long> TransferBudget::RemainingMs() {
  if (!t_budgetEnd) return std::nullopt;
  // The cast drops fractions, so less than one millisecond left already reads as 0, meaning spent.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*t_budgetEnd - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<long>(left.count()) : 0L;
}

}  // namespace net
