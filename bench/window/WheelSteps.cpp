#include "bench/window/WheelSteps.h"

#include <QWidget>
#include <chrono>

#include "bench/window/BenchWindow.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// One notch, as the wheel's message counts it.
constexpr int kNotch = 120;

}  // namespace

bool WheelSteps::Measure(int stepsPerPlace) {
  toolkit::CListUI* list = window_.Rows() ? window_.Rows()->List() : nullptr;
  if (!list || !window_.GetHWND()) return false;
  window_.GetPaintManager()->UpdateLayout();
  const int range = list->GetScrollRange().cy;
  if (range <= 0) return false;
  ScrollTo(0);
  for (int i = 0; i < stepsPerPlace; ++i) Step(-kNotch);
  ScrollTo(range / 2);
  for (int i = 0; i < stepsPerPlace; ++i) Step(-kNotch);
  ScrollTo(range);
  for (int i = 0; i < stepsPerPlace; ++i) Step(kNotch);
  return true;
}

void WheelSteps::ScrollTo(int y) {
  toolkit::CListUI* list = window_.Rows()->List();
  list->SetScrollPos({list->GetScrollPos().cx, y});
  window_.GetPaintManager()->UpdateLayout();
  window_.GetHWND()->grab();
}

void WheelSteps::Step(int delta) {
  toolkit::CListUI* list = window_.Rows()->List();
  const toolkit::UiRect body = list->GetList()->GetPos();
  const toolkit::UiRect screen = window_.GetWindowRect();
  // The message carries a screen point, as the platform reports the wheel.
  const toolkit::LPARAM point =
      toolkit::MakePointParam(screen.left + (body.left + body.right) / 2, screen.top + (body.top + body.bottom) / 2);
  const int before = list->GetScrollPos().cy;
  const Clock::time_point start = Clock::now();
  window_.HandleMessage(toolkit::WM_MOUSEWHEEL, static_cast<toolkit::WPARAM>(delta), point);
  const Clock::time_point handled = Clock::now();
  // What the screen would show next: the layout, then the list's part of the window
  // drawn again (the part the scroll invalidates).
  window_.GetPaintManager()->UpdateLayout();
  const toolkit::UiRect area = list->GetPos();
  window_.GetHWND()->grab(QRect(area.left, area.top, area.GetWidth(), area.GetHeight()));
  const Clock::time_point drawn = Clock::now();
  if (list->GetScrollPos().cy == before) ++stuck;
  handleMs.push_back(MillisecondsBetween(start, handled));
  repaintMs.push_back(MillisecondsBetween(handled, drawn));
  totalMs.push_back(MillisecondsBetween(start, drawn));
}

}  // namespace bench
