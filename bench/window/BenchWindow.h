#pragma once
// The real converter window with a stopwatch on the messages a long import brings: each
// take of the imported rows, each probe's end and every paint (its layout timed apart from
// the drawing), so a slow stretch can be put down to the handler that made it.
#include <chrono>
#include <optional>
#include <vector>

#include "ui/CMainWnd.h"

namespace bench {

struct HandlerTime {
  int count = 0;
  double totalMs = 0;
  double maxMs = 0;
  void Add(double ms);
  double MeanMs() const { return count ? totalMs / count : 0; }
};

class BenchWindow : public ui::CMainWnd {
 public:
  using Clock = std::chrono::steady_clock;

  // Rows the import is expected to bring; "all rows listed" and "all probes ended" are
  // stamped when that many have arrived.
  void Expect(int rows);

  toolkit::LRESULT HandleMessage(uint32_t message, toolkit::WPARAM wParam, toolkit::LPARAM lParam) override;

  bool Shown() const { return shown_; }
  int ProbesEnded() const { return probesEnded_; }

  // importsTaken: the wake-ups that take the queued rows (a take the frame timer makes
  // instead shows among the event kinds).
  HandlerTime importsTaken, probeEnded, layout, paint, everyMessage;
  // Paints of the whole client area: a row added out of view or a new status text should
  // not need one.
  int wholeWindowPaints = 0;
  // The cost as the list grows, for each thousand rows listed: taking rows, laying the
  // window out, painting it.
  std::vector<HandlerTime> importsTakenByThousand, layoutByThousand, paintByThousand;
  std::optional<Clock::time_point> importEnded, allRowsListed, firstRowPainted, allRowsPainted, allProbesEnded;

 private:
  toolkit::LRESULT TimedPaint(toolkit::WPARAM wParam, toolkit::LPARAM lParam);
  // Rows and the import's end arrive in takes, from a wake-up message or from the frame
  // timer: stamp the moment the last row and the end are in, wherever they came from.
  void NoteImportProgress(Clock::time_point when);

  int expected_ = 0;
  int probesEnded_ = 0;
  bool shown_ = false;
};

}  // namespace bench
