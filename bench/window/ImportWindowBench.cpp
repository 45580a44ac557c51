/*
 * Drops a folder of empty files on a real window and prints what the import cost in time, memory
 * and events. The files are made and a windowless scan is timed first, then the memory baseline is
 * read, the drop is handed to the window and the event loop runs until the probes and paints are
 * done or the cap comes. The figures come from the window's own stamps and from the application's
 * event tallies. Order matters: the tallies are printed before they are reset for the idle second,
 * the wheel is tried while the rows are still listed, and the list is cleared last.
 */
#include "bench/window/ImportWindowBench.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ProbeStartingTarget.h"
#include "bench/window/MachineState.h"
#include "bench/window/ResultLines.h"
#include "bench/window/TimedApplication.h"
#include "bench/window/TimerGapMeter.h"
#include "bench/window/WheelSteps.h"
#include "bench/window/WindowSession.h"
#include "convert/JobList.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace bench {
namespace {

// From the drop to every row listed and painted: 1.5 s for 10,000 files, 6 s for 50,000.
constexpr double kListedGoalMs = 1500;
// The larger of this times the row count and the fixed goal applies, so 1500 ms holds up to 12,500
// rows (0.12 * 12,500 = 1500) and the goal grows from there.
constexpr double kListedGoalMsPerRow = 0.12;
constexpr double kFirstRowGoalMs = 100;
// Held against two measures: the longest gap of the 1 ms timer and the longest single event.
constexpr double kStretchGoalMs = 50;
constexpr double kWheelStepGoalMs = 5;
// Rows without previews: 3 KiB each, and the window with 10,000 of them under 80 MiB.
constexpr double kRowGoalKiB = 3;
// Judged only for runs of up to 10,000 files; a larger run prints the figure without a goal.
constexpr double kTenThousandRowsGoalMiB = 80;
// What a cleared list may keep of the memory its rows took.
constexpr double kAfterClearGoalMiB = 20;

// Empty files under media names: the scan lists them all, and their probes fail at once.
std::string MakeEmptyMedia(const std::string& folder, int files) {
  // The picking index is taken modulo 8, the length of this list; change both together.
  static const char* const kExtensions[] = {"mp4", "mkv", "avi", "mov", "wmv", "flv", "mp3", "m4a"};
  const std::string media = folder + "media";
  std::filesystem::create_directories(media);
  for (int i = 0; i < files; ++i) {
    char name[64];
    // The name brings its own slash, since media has none at its end: i = 9 gives /clip00009.mkv
    // (9 % 8 = 1).
    std::snprintf(name, sizeof name, "/clip%05d.%s", i, kExtensions[i % 8]);
    // The temporary stream creates the file and closes it at the end of the statement, so no
    // descriptors pile up.
    std::ofstream(media + name);
  }
  return media;
}

// The import alone, its messages answered at once by a target that only counts them: what
// the scan would take if the window cost nothing.
double ScanWithoutWindow(const std::vector<std::string>& paths) {
  ProbeStartingTarget target;  // without a job list it starts no probes
  const auto start = std::chrono::steady_clock::now();
  {
    // The block destroys the list before the clock is read, so its teardown counts in the time.
    // The target is declared outside it and so outlives the list.
    convert::JobList jobs(target);
    jobs.ImportPaths(paths);
    jobs.WaitForImports();
  }
  return SecondsSince(start) * 1000.0;
}

// A moment that was never stamped gives -1, which the steady clock cannot give for one stamped
// after start.
double MillisecondsBetween(BenchWindow::Clock::time_point start, const std::optional<BenchWindow::Clock::time_point>& end) {
  return end ? std::chrono::duration<double, std::milli>(*end - start).count() : -1;
}

double SecondsBetween(BenchWindow::Clock::time_point start, BenchWindow::Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

void PrintHandler(ResultLines& out, const std::string& name, const HandlerTime& time) {
  char text[160];
  std::snprintf(text, sizeof text, "%7d calls  mean %8.3f ms  max %8.1f ms  total %9.1f ms", time.count, time.MeanMs(),
                time.maxMs, time.totalMs);
  out.Text(name, text);
}

// Entry i covers the thousand rows from i * 1000, so entry 3 prints as "rows 3000+"; entries
// without calls are left out.
void PrintByThousand(ResultLines& out, const std::string& name, const std::vector<HandlerTime>& times) {
  for (size_t i = 0; i < times.size(); ++i) {
    if (times[i].count > 0) PrintHandler(out, name + ", rows " + std::to_string(i * 1000) + "+", times[i]);
  }
}

void PrintWheel(ResultLines& out, const WheelSteps& wheel) {
  out.AtMost("wheel step: handling + repaint, median", Median(wheel.totalMs), kWheelStepGoalMs, "ms");
  // Needs at least one measured step, as the end of an empty vector must not be dereferenced; the
  // caller prints only after Measure returned true.
  out.Value("wheel step: handling + repaint, max", *std::max_element(wheel.totalMs.begin(), wheel.totalMs.end()), "ms");
  out.Value("wheel step: handling alone, median", Median(wheel.handleMs), "ms");
  out.Value("wheel step: layout + repaint alone, median", Median(wheel.repaintMs), "ms");
  out.Value("wheel steps that did not move the list", wheel.stuck, "");
}

}  // namespace

// Returns 1 when the window could not be made, 3 when a goal was missed and 0 otherwise. Reaching
// the cap adds an INCOMPLETE line and leaves the code to the goals.
int RunImportWindowBench(TimedApplication& application, const std::string& sourceRoot, int files,
                         const std::string& converter, int capSeconds) {
  WindowSession session(sourceRoot, converter);
  if (session.Folder().empty() || !session.Open()) {
    std::fputs("window: the window could not be created\n", stderr);
    return 1;
  }
  BenchWindow& window = session.Window();
  // The vector's address travels in the drop message's WPARAM, so it has to stay alive while the
  // message is handled.
  const std::vector<std::string> dropped = {MakeEmptyMedia(session.Folder(), files)};
  // Run before the resident baseline is read, so that memory this scan leaves in the process is
  // not charged to the window's rows.
  const double headlessScanMs = ScanWithoutWindow(dropped);
  const long residentBefore = ResidentKiB();
  const int compilersBefore = CompilersRunning();
  const double loadBefore = LoadAverage();

  window.Expect(files);
  // The application asks this before each outermost event on its thread, and again afterwards if
  // the answer was yes, to tell the events that did a layout from the others. It refers to a
  // window that lives only in this function, so it is taken off again below.
  application.SetLayoutProbe([&window] { return window.GetPaintManager()->IsUpdateNeeded(); });
  // Forgets the events that opening the window brought, so the tallies start with the import.
  application.Reset();
  TimerGapMeter gaps;
  gaps.Start();
  const BenchWindow::Clock::time_point dropTime = BenchWindow::Clock::now();
  // A direct call and not a Qt event: the handler's own run is not tallied as an event, but it
  // counts in every interval measured from dropTime.
  window.HandleMessage(toolkit::WM_DROPFILES, reinterpret_cast<toolkit::WPARAM>(&dropped), 0);
  auto lastReport = dropTime;
  const bool ended = WindowSession::RunUntil(
      [&] {
        // A line now and then, so a long run shows it is moving.
        const auto now = BenchWindow::Clock::now();
        if (now - lastReport > std::chrono::seconds(30)) {
          lastReport = now;
          std::fprintf(stderr, "window: %d rows, %d probes ended\n", window.Rows()->RowCount(), window.ProbesEnded());
        }
        // A window that is never drawn (no exposed platform window) must not hold the run.
        if (!window.allProbesEnded) return false;
        // Done once the last row is painted, or else more than five seconds after the last probe
        // ended: with probes done at 40 s, at the first check past 45 s.
        return window.allRowsPainted.has_value() || now - *window.allProbesEnded > std::chrono::seconds(5);
      },
      capSeconds * 1000);
  // Time and count are taken together, before the extra 200 ms below, so the rate matches the
  // wait: 6000 probes in 600 s print as 10.0 /s.
  const BenchWindow::Clock::time_point waitEnd = BenchWindow::Clock::now();
  const int probesEnded = window.ProbesEnded();
  // The last rows' repaint may still be queued behind the probes' ends.
  WindowSession::RunFor(200);
  gaps.Stop();
  application.SetLayoutProbe(nullptr);

  ResultLines out("window");
  char text[200];
  std::snprintf(text, sizeof text, "%d empty files, converter %s, Qt platform %s", files, converter.c_str(),
                qgetenv("QT_QPA_PLATFORM").constData());
  out.Text("import", text);
  std::snprintf(text, sizeof text, "load %.2f before, %.2f after; compiler processes %d before, %d after", loadBefore,
                LoadAverage(), compilersBefore, CompilersRunning());
  out.Text("machine", text);
  if (!ended) {
    std::snprintf(text, sizeof text, "the cap of %d s came before every probe ended: %d of %d ended", capSeconds,
                  probesEnded, files);
    out.Text("INCOMPLETE", text);
  }
  const double scanEndMs = MillisecondsBetween(dropTime, window.importEnded);
  out.Value("drop -> scan's end handled", scanEndMs, "ms");
  out.Value("the same scan without a window", headlessScanMs, "ms");
  out.AtMost("drop -> first row painted", MillisecondsBetween(dropTime, window.firstRowPainted), kFirstRowGoalMs, "ms");
  out.Value("drop -> all rows listed", MillisecondsBetween(dropTime, window.allRowsListed), "ms");
  const double rowsShownMs = MillisecondsBetween(dropTime, window.allRowsPainted);
  out.AtMost("drop -> all rows listed and painted", rowsShownMs, std::max(kListedGoalMs, kListedGoalMsPerRow * files),
             "ms");
  // A negative difference prints as 0, for instance when the last paint was never stamped (-1).
  out.Value("scan's end -> all rows listed and painted", std::max(0.0, rowsShownMs - scanEndMs), "ms");
  out.Value("drop -> every probe ended", MillisecondsBetween(dropTime, window.allProbesEnded), "ms");
  // The floor of a millisecond keeps the division away from zero.
  out.Value("probes ended per second", probesEnded / std::max(1e-3, SecondsBetween(dropTime, waitEnd)), "/s");
  out.Value("rows listed at the end", window.Rows()->RowCount(), "");
  const long residentWithRows = ResidentKiB();
  out.Value("resident before the drop", residentBefore / 1024.0, "MiB");
  if (files <= 10000) out.AtMost("resident after, with every row", residentWithRows / 1024.0, kTenThousandRowsGoalMiB, "MiB");
  else out.Value("resident after, with every row", residentWithRows / 1024.0, "MiB");
  // All growth since the baseline is shared among the files, whatever took it: 30,000 KiB over
  // 10,000 files is 3.0 KiB, just within the goal.
  out.AtMost("resident per row", static_cast<double>(residentWithRows - residentBefore) / std::max(1, files), kRowGoalKiB,
             "KiB");
  out.Value("rows holding controls", static_cast<double>(window.Rows()->FilledRowCount()), "");
  out.AtMost("longest busy stretch (1 ms timer's gap)", gaps.LongestStretchMs(), kStretchGoalMs, "ms");
  out.Value("stretches over 100 ms (timer)", gaps.StretchesOver(100), "");
  out.Value("stretches over 16 ms (timer)", gaps.StretchesOver(16), "");
  out.AtMost("longest single event", application.LongestMs(), kStretchGoalMs, "ms");
  out.Text("longest single event was", application.LongestKind());
  out.Value("most processor time of a single event", application.LongestCpuMs(), "ms");
  out.Value("events over 100 ms", application.CountOver(100), "");
  out.Value("events over 16 ms", application.CountOver(16), "");

  // Where the interface thread's time went.
  PrintHandler(out, "imports taken on a wake-up (rows inserted)", window.importsTaken);
  PrintByThousand(out, "  imports taken", window.importsTakenByThousand);
  PrintHandler(out, "probe ended (row filled in)", window.probeEnded);
  PrintHandler(out, "layout before a paint", window.layout);
  PrintByThousand(out, "  layout", window.layoutByThousand);
  PrintHandler(out, "paint", window.paint);
  PrintByThousand(out, "  paint", window.paintByThousand);
  out.Value("paints of the whole window", window.wholeWindowPaints, "");
  PrintHandler(out, "every window message but paints", window.everyMessage);
  int shown = 0;
  for (const TimedApplication::EventKind& kind : application.Kinds()) {
    // Kinds come sorted by their longest single event, so these ten are the worst stalls and not
    // the largest totals.
    if (shown++ == 10) break;
    std::snprintf(text, sizeof text, "%7d events  max %6.1f ms (cpu %6.1f)  total %8.1f ms (cpu %8.1f)  %s", kind.count,
                  kind.maxMs, kind.maxCpuMs, kind.totalMs, kind.cpuMs, kind.name.c_str());
    out.Text("event kind", text);
  }

  // A window at rest should not keep its thread busy: count what one idle second brings.
  application.Reset();
  // Resetting the application leaves the window's own counters alone, so the idle paints are found
  // as a difference.
  const int paintsBefore = window.paint.count;
  WindowSession::RunFor(1000);
  int idleEvents = 0;
  for (const TimedApplication::EventKind& kind : application.Kinds()) idleEvents += kind.count;
  out.Value("events in one idle second", idleEvents, "");
  out.Value("paints in one idle second", window.paint.count - paintsBefore, "");

  // Comes after the idle second, so that the paints of scrolling are not counted as idle ones.
  WheelSteps wheel(window);
  if (wheel.Measure(10)) PrintWheel(out, wheel);
  else out.Text("wheel step", "the list could not be scrolled");

  session.ClearList();
  // Read after clearing and compared with the baseline from before the drop, so it shows what the
  // import left behind.
  const long residentCleared = ResidentKiB();
  out.Value("rows listed after Clear", window.Rows()->RowCount(), "");
  out.AtMost("resident after Clear - before the drop", (residentCleared - residentBefore) / 1024.0, kAfterClearGoalMiB,
             "MiB");
  std::fflush(stdout);
  return out.AllMet() ? 0 : 3;
}

}  // namespace bench
