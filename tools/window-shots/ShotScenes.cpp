#include "ShotScenes.h"

#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SampleMedia.h"
#include "ScreenComposer.h"
#include "ShotSession.h"
#include "app/LanguagePacks.h"
#include "convert/ConversionJob.h"
#include "convert/JobList.h"
#include "ui/toolkit/EventPump.h"
#include "ui/CAppAboutWnd.h"
#include "ui/CAppMenuEx.h"
#include "ui/toolkit/CShadowWnd.h"

namespace window_shots {
namespace {

// Caps that only keep a broken window from hanging the tool.
constexpr int kProbeCapMs = 60000;
constexpr int kBatchCapMs = 120000;
constexpr int kPopupCapMs = 5000;
constexpr int kUpdateCheckCapMs = 30000;

bool Complain(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "window-shots: %s: %s\n", file.c_str(), what.c_str());
  return false;
}

bool Save(const QImage& picture, const std::string& file) {
  if (picture.isNull()) return Complain(file, "nothing to picture");
  if (!picture.save(QString::fromStdString(file), "PNG")) return Complain(file, "cannot write the file");
  std::printf("%s\n", file.c_str());
  return true;
}

QImage PictureOf(std::initializer_list<const toolkit::CWindowWnd*> windows) {
  toolkit::PumpEvents();
  ScreenComposer composer;
  for (const toolkit::CWindowWnd* window : windows)
    if (window) composer.Add(*window);
  return composer.Compose();
}

// The percentage a row shows while converting ("37%", or "37% · 0:41 left" once its time
// left is known); -1 for any other text.
int ShownPercent(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return -1;
  while (*end == ' ') ++end;  // a pack may space it: "37 %"
  return *end == '%' ? static_cast<int>(value) : -1;
}

// Every outcome a row can show at once: a converted row, a failed one, and the rows
// still converting each with a percentage under way.
bool EveryOutcomeShows(ShotSession& session, int rows) {
  int converted = 0, failed = 0, converting = 0, underWay = 0;
  for (int row = 0; row < rows; ++row) {
    switch (session.RowState(row)) {
      case convert::kJobConverted: ++converted; break;
      case convert::kJobFailed: ++failed; break;
      case convert::kJobConverting:
        ++converting;
        if (ShownPercent(session.RowText(row, "lblProgress")) > 0) ++underWay;
        break;
      default: break;
    }
  }
  return converted > 0 && failed > 0 && converting >= 2 && underWay == converting;
}

// Rows with a picture size are video rows; each shows its first frame once it is read.
bool PreviewsShown(ShotSession& session, int rows) {
  for (int row = 0; row < rows; ++row)
    // A video row: its job has a frame size (the size label also names a file that is
    // not media).
    if (!session.Window().Jobs()->JobAt(row)->Resolution().empty() && !session.RowShowsPreview(row)) return false;
  return true;
}

}  // namespace

bool ShootEmptyWindow(ShotSession& session, const std::string& file) {
  // The window checks for updates as it opens; its status line says so until the check
  // ends. Waiting for the end pictures every language at the same moment.
  const std::string checking = app::TextOr("status_checking_update", "正在检查是否有最新版本...");
  toolkit::PumpUntil([&] { return session.Window().StatusText() != checking; }, kUpdateCheckCapMs);
  return Save(PictureOf({&session.Window()}), file);
}

bool ShootBatchUnderWay(ShotSession& session, const std::string& file) {
  const std::string converter = FindConverter();
  const std::string media = session.Folder().MediaFolder();
  // The list shows three rows at the window's own size: a long clip, a short one and the
  // broken file. The short clip and the broken file end at once, so the long clips are
  // still converting when they have; their length is what leaves time to picture it.
  struct Source {
    const char* name;
    const char* size;
    int seconds;
  };
  const Source sources[] = {
      {"holiday.mp4", "640x360", 150},
      {"intro.mp4", "640x360", 2},
      {"broken.avi", nullptr, 0},
      {"interview.mkv", "480x360", 120},
      {"concert.mov", "640x480", 135},
  };
  std::vector<std::string> paths;
  for (const Source& source : sources) {
    const std::string path = media + source.name;
    const bool made = source.size ? MakeClip(converter, path, source.size, source.seconds) : MakeCorruptFile(path);
    if (!made) return Complain(file, std::string("cannot make ") + path);
    paths.push_back(path);
  }
  const int rows = static_cast<int>(paths.size());
  session.Drop(paths);
  if (!session.WaitForRows(rows, kProbeCapMs)) return Complain(file, "the rows were never all probed");
  if (!toolkit::PumpUntil([&] { return PreviewsShown(session, rows); }, kProbeCapMs))
    Complain(file, "a video row shows no preview");
  if (!session.PickTarget("MP4")) return Complain(file, "no MP4 target in the profiles");

  session.Click("btnStart");
  const bool shown = toolkit::PumpUntil([&] { return EveryOutcomeShows(session, rows); }, kBatchCapMs);
  const bool saved = Save(PictureOf({&session.Window()}), file);
  // Stop leaves the rows waiting again; the next pictures need the chooser enabled.
  if (session.Window().Batch()->Running()) session.Click("btnStart");
  toolkit::PumpUntil([&] { return !session.Window().Batch()->Running(); }, kBatchCapMs);
  if (!shown) return Complain(file, "the batch never showed converted, failed and converting rows at once");
  return saved;
}

bool ShootFormatChooser(ShotSession& session, const std::string& file) {
  session.Click("cmbConverTo");
  ui::CAppMenuEx* chooser = nullptr;
  const bool open = toolkit::PumpUntil(
      [&] {
        chooser = dynamic_cast<ui::CAppMenuEx*>(ui::CAppMenu::LastShown());
        return chooser && chooser->ShownTab() >= 0 && chooser->IsWindowVisible();
      },
      kPopupCapMs);
  if (!open) return Complain(file, "the format chooser did not open");
  // The shadow redraws on a timer after each size change; picture it once it has.
  toolkit::CShadowWnd* shadow = chooser->GetShadow();
  toolkit::PumpUntil([&] { return !shadow || (!shadow->IsRedrawPending() && !shadow->GetLayeredImage().isNull()); },
            kPopupCapMs);
  const bool saved = Save(PictureOf({&session.Window(), shadow, chooser}), file);
  chooser->Close();
  toolkit::PumpUntil([] { return ui::CAppMenu::LastShown() == nullptr; }, kPopupCapMs);
  return saved;
}

bool ShootAboutBox(ShotSession& session, const std::string& file) {
  // The about box normally runs its own modal loop; created without it, it can be
  // pictured while this tool keeps the events going.
  ui::CAppAboutWnd about;
  if (!about.Create(&session.Window(), "", toolkit::UI_WNDSTYLE_DIALOG, toolkit::WS_EX_TOOLWINDOW))
    return Complain(file, "the about box was not created");
  about.CenterWindow();
  about.ShowWindow(true, true);
  if (!toolkit::PumpUntil([&] { return about.IsWindowVisible(); }, kPopupCapMs)) return Complain(file, "the about box never showed");
  const bool saved = Save(PictureOf({&session.Window(), &about}), file);
  about.Close();
  toolkit::PumpUntil([&] { return !about.IsWindow(); }, kPopupCapMs);
  return saved;
}

bool ShootOptionsPage(ShotSession& session, const std::string& file) {
  // Opened as the main menu's entry opens it, the keyboard on its first control.
  session.Window().ShowOptions();
  ui::OptionsPage* options = session.Window().Options();
  if (!options || !options->IsShown()) return Complain(file, "the options page did not open");
  const bool saved = Save(PictureOf({&session.Window()}), file);
  options->Leave();
  return saved;
}

}  // namespace window_shots
