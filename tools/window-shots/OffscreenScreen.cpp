/*
 * Chooses Qt's offscreen platform through an environment variable, which Qt reads when the
 * application is created. Above scale 1 the constructor also writes a temporary JSON screen
 * description, which the destructor deletes.
 */
#include "OffscreenScreen.h"

#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace window_shots {
namespace {

// The work area of an ordinary desktop, in layout pixels.
constexpr int kDesktopWidth = 1920;
constexpr int kDesktopHeight = 1080;

}  // namespace

OffscreenScreen::OffscreenScreen() {
  // An unset or unreadable factor parses as 0 and becomes 1.
  scale_ = std::max(1.0, std::atof(qgetenv("QT_SCALE_FACTOR").constData()));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (scale_ <= 1.0) return;
  char path[] = "/tmp/window-shots-screen-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return;
  char json[160];
  // A factor of 2 gives 3840x2160.
  const int length = std::snprintf(json, sizeof json,
                                   R"({"screens":[{"name":"scaled","x":0,"y":0,"width":%d,"height":%d}]})",
                                   static_cast<int>(std::lround(kDesktopWidth * scale_)),
                                   static_cast<int>(std::lround(kDesktopHeight * scale_)));
  const bool written = write(fd, json, static_cast<size_t>(length)) == length;
  close(fd);
  configPath_ = path;
  // If the write failed, the plain offscreen setting made above stays in force.
  if (written) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path);
}

OffscreenScreen::~OffscreenScreen() {
  if (!configPath_.empty()) unlink(configPath_.c_str());
}

std::string OffscreenScreen::FileTag() const {
  if (scale_ <= 1.0) return {};
  char tag[16];
  // %g drops trailing zeros: 1.5 gives "-1.5x".
  std::snprintf(tag, sizeof tag, "-%gx", scale_);
  return tag;
}

}  // namespace window_shots
