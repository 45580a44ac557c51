/*
 * A main window that times its own message handling. HandleMessage wraps the base class's handler
 * and files the time under the kind of message, while paints take a separate route that splits
 * layout from drawing. Expect clears all figures and sets the row count that the milestones, such
 * as all rows listed or painted, are measured against. Some times are also kept per thousand rows,
 * to show whether the work grows with the list.
 */
#include "bench/window/BenchWindow.h"

#include <algorithm>

#include "app/Messages.h"
#include "ui/UiMessages.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace bench {
namespace {

double MillisecondsBetween(BenchWindow::Clock::time_point start, BenchWindow::Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

void HandlerTime::Add(double ms) {
  ++count;
  totalMs += ms;
  maxMs = std::max(maxMs, ms);
}

// Call it before the rows start to arrive. For 10000 rows there are 11 slots: 0 to 9 for the
// thousands being filled and slot 10 for the full list.
void BenchWindow::Expect(int rows) {
  expected_ = rows;
  probesEnded_ = 0;
  importsTaken = probeEnded = layout = paint = everyMessage = HandlerTime{};
  wholeWindowPaints = 0;
  importsTakenByThousand.assign(static_cast<size_t>(rows / 1000 + 1), HandlerTime{});
  // Both get the same number of zeroed slots by copying the vector just assigned.
  layoutByThousand = paintByThousand = importsTakenByThousand;
  importEnded.reset();
  allRowsListed.reset();
  firstRowPainted.reset();
  allRowsPainted.reset();
  allProbesEnded.reset();
}

toolkit::LRESULT BenchWindow::HandleMessage(uint32_t message, toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
  // Paints leave here, so they are not part of everyMessage.
  if (message == toolkit::WM_PAINT) return TimedPaint(wParam, lParam);
  // The row count before the call says which thousand a take belongs to.
  const int rowsBefore = Rows() ? Rows()->RowCount() : 0;
  const Clock::time_point start = Clock::now();
  const toolkit::LRESULT result = ui::CMainWnd::HandleMessage(message, wParam, lParam);
  const Clock::time_point end = Clock::now();
  const double ms = MillisecondsBetween(start, end);
  everyMessage.Add(ms);
  switch (message) {
    case ui::kMsgImportsArrived:
      importsTaken.Add(ms);
      // A take that starts at 2500 rows goes to slot 2, even if it ends beyond 3000. Past the last
      // slot it counts in the total only.
      if (static_cast<size_t>(rowsBefore / 1000) < importsTakenByThousand.size())
        importsTakenByThousand[static_cast<size_t>(rowsBefore / 1000)].Add(ms);
      break;
    case app::kMsgProbeEnded:
      probeEnded.Add(ms);
      // Equality sets the moment once, at the last expected probe; further ones don't move it.
      if (++probesEnded_ == expected_) allProbesEnded = end;
      break;
    case app::kMsgShowWindow:
      shown_ = true;
      break;
    default:
      break;
  }
  NoteImportProgress(end);
  return result;
}

toolkit::LRESULT BenchWindow::TimedPaint(toolkit::WPARAM wParam, toolkit::LPARAM lParam) {
  // The paint would lay out first anyway; doing it here times the two apart.
  const Clock::time_point start = Clock::now();
  // Noted before painting, so that a paint which begins with every row listed can count as the one
  // that showed them all.
  NoteImportProgress(start);
  // Asked before UpdateLayout, while the need for a layout is still pending. Without this, paints
  // that needed no layout would add near-zero entries and pull the average down.
  const bool layoutNeeded = GetPaintManager()->IsUpdateNeeded();
  GetPaintManager()->UpdateLayout();
  const Clock::time_point laidOut = Clock::now();
  const size_t thousand = Rows() ? static_cast<size_t>(Rows()->RowCount() / 1000) : 0;
  if (layoutNeeded) {
    layout.Add(MillisecondsBetween(start, laidOut));
    if (thousand < layoutByThousand.size()) layoutByThousand[thousand].Add(MillisecondsBetween(start, laidOut));
  }
  const toolkit::LRESULT result = ui::CMainWnd::HandleMessage(toolkit::WM_PAINT, wParam, lParam);
  const Clock::time_point end = Clock::now();
  paint.Add(MillisecondsBetween(laidOut, end));
  const auto* area = reinterpret_cast<const toolkit::UiRect*>(lParam);
  const toolkit::UiRect client = GetClientRect();
  // Only an update area at least as large as the client area counts as a whole-window paint; a
  // null area does not.
  if (area && area->GetWidth() >= client.GetWidth() && area->GetHeight() >= client.GetHeight()) ++wholeWindowPaints;
  if (thousand < paintByThousand.size()) paintByThousand[thousand].Add(MillisecondsBetween(laidOut, end));
  if (!firstRowPainted && Rows() && Rows()->RowCount() > 0) firstRowPainted = end;
  if (!allRowsPainted && allRowsListed) allRowsPainted = end;
  return result;
}

// Runs around handled messages, so a milestone carries the time of the first check that sees it,
// not the exact moment it came about. Each is set once, and the import can end only after all
// expected rows are listed.
void BenchWindow::NoteImportProgress(Clock::time_point when) {
  if (!allRowsListed && Rows() && expected_ > 0 && Rows()->RowCount() >= expected_) allRowsListed = when;
  if (!importEnded && allRowsListed && Rows()->ImportsRunning() == 0) importEnded = when;
}

}  // namespace bench
