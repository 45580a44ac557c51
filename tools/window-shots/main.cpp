// window-shots OUT_DIR: pictures of the real main window in each shipped language,
// drawn on Qt's offscreen platform, written as OUT_DIR/<language>-<scene>.png.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ProgramFolder.h"
#include "ShotScenes.h"
#include "ShotSession.h"

namespace {

struct Language {
  const char* packName;  // as the settings store the choice
  const char* fileTag;   // as the pictures are named
};

constexpr Language kLanguages[] = {{"English", "en"}, {"简体中文", "zh_CN"}};

QtMessageHandler g_qtDefaultHandler = nullptr;

// The offscreen platform says on every popup that it cannot shape or raise windows; the
// pictures do both themselves (ScreenComposer), so the lines would only hide real ones.
void DropOffscreenLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (g_qtDefaultHandler) g_qtDefaultHandler(type, context, message);
}

struct Scene {
  const char* name;
  bool (*shoot)(window_shots::ShotSession&, const std::string&);
};

// In this order: the batch leaves the rows the chooser is pictured over.
constexpr Scene kScenes[] = {
    {"empty", window_shots::ShootEmptyWindow},
    {"converting", window_shots::ShootBatchUnderWay},
    {"chooser", window_shots::ShootFormatChooser},
    {"about", window_shots::ShootAboutBox},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: window-shots OUT_DIR\n");
    return 2;
  }
  if (window_shots::FindConverter().empty()) {
    std::fprintf(stderr, "window-shots: no ffmpeg on PATH\n");
    return 1;
  }
  const std::string out = std::filesystem::absolute(argv[1]).string() + "/";
  std::filesystem::create_directories(out);
  // No display is needed, and pictures do not depend on the developer's desktop.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  g_qtDefaultHandler = qInstallMessageHandler(DropOffscreenLimits);
  QApplication application(argc, argv);

  bool everyShot = true;
  for (const Language& language : kLanguages) {
    window_shots::ShotSession session(std::string(TOVANIX_SOURCE_DIR) + "/", language.packName);
    if (!session.Ready()) {
      std::fprintf(stderr, "window-shots: the window did not start in %s\n", language.packName);
      everyShot = false;
      continue;
    }
    for (const Scene& scene : kScenes)
      everyShot &= scene.shoot(session, out + language.fileTag + "-" + scene.name + ".png");
  }
  return everyShot ? 0 : 1;
}
