// The Qt application of the scale tests: a screen of 2048 by 1200 device pixels drawn at
// twice the layout's pixels, so windows see a 1024 by 600 work area at ratio 2, and beside
// it a second one whose own density of 1.5 makes ratio 3. Both are fixed before the
// application exists, as a user's session fixes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class ScaledScreenEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    char path[] = "/tmp/tovanix-scaled-screen-XXXXXX.json";
    const int fd = mkstemps(path, 5);
    ASSERT_GE(fd, 0);
    const std::string screen =
        R"({"screens":[{"name":"1-wide","x":0,"y":0,"width":2048,"height":1200,"logicalDpi":96},)"
        R"({"name":"2-denser","x":2048,"y":0,"width":2048,"height":1200,"logicalDpi":96,"dpr":1.5}]})";
    ASSERT_EQ(write(fd, screen.data(), screen.size()), static_cast<ssize_t>(screen.size()));
    close(fd);
    configPath_ = path;
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configPath_).c_str());
    qputenv("QT_SCALE_FACTOR", "2");
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    if (!configPath_.empty()) std::remove(configPath_.c_str());
  }

 private:
  QApplication* app_ = nullptr;
  std::string configPath_;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ScaledScreenEnvironment());

}  // namespace
