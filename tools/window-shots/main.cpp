// window-shots OUT_DIR: pictures of the real main window in each shipped language,
// drawn on Qt's offscreen platform, written as OUT_DIR/<language>-<scene>.png; under
// QT_SCALE_FACTOR=2 at twice the pixels, as OUT_DIR/<language>-<scene>-2x.png.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "OffscreenScreen.h"
#include "ProgramFolder.h"
#include "ShotScenes.h"
#include "ShotSession.h"

namespace {

struct Language {
  const char* packName;  // as the settings store the choice
  const char* fileTag;   // as the pictures are named
};

constexpr Language kLanguages[] = {{"English", "en"}, {"简体中文", "zh_CN"}};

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
    {"options", window_shots::ShootOptionsPage},
};

QtMessageHandler g_qtDefaultHandler = nullptr;

// The offscreen platform says on every popup that it cannot shape or raise windows; the
// pictures do both themselves (ScreenComposer), so the lines would only hide real ones.
void DropOffscreenLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  if (g_qtDefaultHandler) g_qtDefaultHandler(type, context, message);
}

// Every scene in one language; true when each was pictured as meant.
bool ShootLanguage(const Language& language, const std::string& out, int argc, char** argv) {
  // No display is needed, and pictures do not depend on the developer's desktop.
  const window_shots::OffscreenScreen screen;
  g_qtDefaultHandler = qInstallMessageHandler(DropOffscreenLimits);
  QApplication application(argc, argv);
  window_shots::ShotSession session(std::string(TOVANIX_SOURCE_DIR) + "/", language.packName);
  if (!session.Ready()) {
    std::fprintf(stderr, "window-shots: the window did not start in %s\n", language.packName);
    return false;
  }
  bool everyShot = true;
  for (const Scene& scene : kScenes)
    everyShot &= scene.shoot(session, out + language.fileTag + "-" + scene.name + screen.FileTag() + ".png");
  return everyShot;
}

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

  // Each language in a process of its own, as the program itself runs: the core starts
  // and stops once per process (the network, once stopped for shutdown, stays stopped).
  bool everyShot = true;
  for (const Language& language : kLanguages) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
      std::perror("window-shots: fork");
      return 1;
    }
    if (child == 0) {
      const bool shot = ShootLanguage(language, out, argc, argv);
      std::fflush(nullptr);
      _exit(shot ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    everyShot &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return everyShot ? 0 : 1;
}
