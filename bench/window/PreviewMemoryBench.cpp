#include "bench/window/PreviewMemoryBench.h"

#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/window/MachineState.h"
#include "bench/window/ResultLines.h"
#include "bench/window/WindowSession.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CListUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace bench {
namespace {

constexpr double kPreviewGoalMiB = 100;
// The whole window, however long its list, after every row was scrolled through.
constexpr double kScrolledGoalMiB = 200;
// What a cleared list may keep of the memory its rows and previews took.
constexpr double kAfterClearGoalMiB = 20;
constexpr int kCapMs = 60 * 60 * 1000;

// One clip and hard links to it: the previews are as many as the rows, the disk holds one.
std::string MakeLinkedClips(const std::string& folder, int files) {
  const std::string media = folder + "media/";
  std::filesystem::create_directories(media);
  const std::string seed = folder + "seed.mp4";
  if (!MakeClip(seed, "1920x1080", 25, 1.0)) return {};
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "clip%04d.mp4", i);
    std::error_code linkError;
    std::filesystem::create_hard_link(seed, media + name, linkError);
    if (linkError) std::filesystem::copy_file(seed, media + name);
  }
  return folder + "media";
}

std::string MakeEmptyFiles(const std::string& folder, int files) {
  const std::string media = folder + "media/";
  std::filesystem::create_directories(media);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "clip%04d.mp4", i);
    std::ofstream(media + name);
  }
  return folder + "media";
}

// Previews drawn on the rows that hold controls (the rows near the view).
int PreviewsShown(BenchWindow& window) {
  toolkit::CListUI* list = window.Rows()->List();
  int shown = 0;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    toolkit::CControlUI* row = list->GetItemAt(i);
    auto* button = row ? dynamic_cast<toolkit::CButtonUI*>(row->FindControlByName("btnPreview")) : nullptr;
    if (button && !button->GetForeImage().empty()) ++shown;
  }
  return shown;
}

void DrawAt(BenchWindow& window, int y) {
  toolkit::CListUI* list = window.Rows()->List();
  list->SetScrollPos({0, y});
  window.GetPaintManager()->UpdateLayout();
  window.GetHWND()->grab();
}

// A page at a time from the top to the end, each page drawn, as a user paging through the
// whole list would see it; the highest resident memory seen on the way.
long ScrollEndToEnd(BenchWindow& window) {
  toolkit::CListUI* list = window.Rows()->List();
  const int page = std::max(1, list->GetList()->GetPos().GetHeight());
  long highest = 0;
  for (int y = 0;; y += page) {
    DrawAt(window, y);
    highest = std::max(highest, ResidentKiB());
    if (y >= list->GetScrollRange().cy) break;
  }
  return highest;
}

double MiB(long kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace

int RunPreviewMemoryBench(const std::string& sourceRoot, int files, bool emptyFiles) {
  WindowSession session(sourceRoot, "/usr/bin/ffmpeg");
  if (session.Folder().empty()) return 1;
  const std::string media = emptyFiles ? MakeEmptyFiles(session.Folder(), files) : MakeLinkedClips(session.Folder(), files);
  if (media.empty() || !session.Open()) {
    std::fputs("previews: the clip or the window could not be made\n", stderr);
    return 1;
  }
  BenchWindow& window = session.Window();
  window.GetPaintManager()->UpdateLayout();
  window.GetHWND()->grab();
  const long residentBefore = ResidentKiB();
  const long peakBefore = PeakResidentKiB();

  window.Expect(files);
  const std::vector<std::string> dropped = {media};
  window.HandleMessage(toolkit::WM_DROPFILES, reinterpret_cast<toolkit::WPARAM>(&dropped), 0);
  const bool ended = WindowSession::RunUntil([&] { return window.allProbesEnded.has_value(); }, kCapMs);
  // What the user sees: the list drawn with its previews, from the top to the end.
  const long highestScrolling = ScrollEndToEnd(window);
  WindowSession::RunFor(200);
  const int previews = PreviewsShown(window);
  const size_t rowsWithControls = window.Rows()->FilledRowCount();
  const long residentAfter = ResidentKiB();
  const long peak = PeakResidentKiB();
  const long peakRusage = PeakMemoryKiB();

  ResultLines out(emptyFiles ? "rows" : "previews");
  char text[160];
  std::snprintf(text, sizeof text, "%d %s, load %.2f, compiler processes %d", files,
                emptyFiles ? "empty files (no previews)" : "links to one 1920x1080 clip", LoadAverage(),
                CompilersRunning());
  out.Text("import", text);
  if (!ended) out.Text("INCOMPLETE", "the run hit its cap before every probe ended");
  out.Value("rows listed", window.Rows()->RowCount(), "");
  out.Value("rows holding controls at the end", static_cast<double>(rowsWithControls), "");
  out.Value("previews shown on them", previews, "");
  out.Value("resident before the import", MiB(residentBefore), "MiB");
  out.Value("peak resident before the import", MiB(peakBefore), "MiB");
  out.Value("resident after", MiB(residentAfter), "MiB");
  out.AtMost("highest resident, scrolled end to end", MiB(highestScrolling), kScrolledGoalMiB, "MiB");
  out.Value("peak resident (VmHWM)", MiB(peak), "MiB");
  out.Value("peak resident (ru_maxrss)", MiB(peakRusage), "MiB");
  if (emptyFiles) {
    out.Value("rows' share: after - before", MiB(residentAfter - residentBefore), "MiB");
  } else {
    out.Value("rows and previews: after - before", MiB(residentAfter - residentBefore), "MiB");
    out.AtMost("rows and previews: peak - before", MiB(peak - residentBefore), kPreviewGoalMiB, "MiB");
  }
  const int rowsListed = window.Rows()->RowCount();
  session.ClearList();
  out.AtMost("resident after Clear - before the import", MiB(ResidentKiB() - residentBefore), kAfterClearGoalMiB, "MiB");
  std::snprintf(text, sizeof text, "%d calls  mean %.3f ms  max %.1f ms", window.probeEnded.count,
                window.probeEnded.MeanMs(), window.probeEnded.maxMs);
  out.Text(emptyFiles ? "probe ended (row filled in)" : "probe ended (row filled in, preview decoded)", text);
  std::fflush(stdout);
  // Every row near the view shows its preview; a row far from it holds none.
  if (rowsListed != files || (!emptyFiles && previews != static_cast<int>(rowsWithControls))) return 1;
  return out.AllMet() ? 0 : 3;
}

}  // namespace bench
