/*
 * Builds a throwaway program folder, points the process's settings, cache and temporary paths into
 * it, starts the core, and then runs the main window on the calling thread's event loop. The
 * constructor reports failure only through coreStarted_, which Open checks before it creates a
 * window. Waiting is done in nested event loops, so a QApplication must exist first.
 */
#include "bench/window/WindowSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/APPCONFIG.h"
#include "app/Application.h"
#include "bench/BenchSupport.h"

namespace bench {

WindowSession::WindowSession(const std::string& sourceRoot, const std::string& converter) {
  // With the real converter the folder has the probe service too, as the program's does.
  const bool realConverter = converter == "/usr/bin/ffmpeg";
  folder_ = MakeProgramFolder(sourceRoot, realConverter);
  // coreStarted_ stays false here, so Open refuses and the destructor has no core to stop or
  // folder to remove.
  if (folder_.empty()) return;
  if (!realConverter) {
    // create_symlink fails on an existing name, so the old entry goes first.
    std::filesystem::remove(folder_ + "ffmpeg");
    std::filesystem::create_symlink(converter, folder_ + "ffmpeg");
  }
  for (const char* sub : {"config", "cache", "tmp", "out"}) std::filesystem::create_directories(folder_ + sub);
  // Before the settings are first read: they and the previews belong to this run alone.
  setenv("XDG_CONFIG_HOME", (folder_ + "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (folder_ + "cache").c_str(), 1);
  setenv("TMPDIR", (folder_ + "tmp").c_str(), 1);
  app::Settings().Store().WriteText("savepath", folder_ + "out/");
  coreStarted_ = app::StartCore({});
}

WindowSession::~WindowSession() {
  if (window_) {
    window_->Shutdown();
    window_.reset();
  }
  // Lets events still queued after the window's end run while the core is up; the folder goes
  // last, once the core has stopped.
  RunFor(50);
  if (coreStarted_) app::StopCore();
  if (!folder_.empty()) RemoveFolder(folder_);
}

bool WindowSession::Open(double* shownMs) {
  if (!coreStarted_) return false;
  const auto start = std::chrono::steady_clock::now();
  window_ = std::make_unique<BenchWindow>();
  if (!window_->Create(nullptr, "Tovanix", toolkit::UI_WNDSTYLE_FRAME, toolkit::WS_EX_ACCEPTFILES, 0, 0, 800, 500))
    return false;
  if (!RunUntil([this] { return window_->Shown() && window_->IsWindowVisible(); }, 10000)) return false;
  // RunUntil looks every 5 ms, so the figure can be late by about that much.
  if (shownMs) *shownMs = SecondsSince(start) * 1000;
  // The target's restore and the update check run once at start; let them finish so the
  // import is measured alone.
  RunFor(1000);
  return true;
}

bool WindowSession::RunUntil(const std::function<bool()>& condition, int capMs) {
  if (condition()) return true;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (condition()) loop.quit();
  });
  QTimer cap;
  cap.setSingleShot(true);
  QObject::connect(&cap, &QTimer::timeout, &loop, &QEventLoop::quit);
  check.start(5);
  cap.start(capMs);
  loop.exec();
  // Asked again because either timer may have ended the loop: a condition that came true just
  // before the cap still counts.
  return condition();
}

void WindowSession::RunFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void WindowSession::ClearList() {
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    for (QAbstractButton* button : box->buttons())
      if (box->buttonRole(button) == QMessageBox::AcceptRole) return button->click();
  });
  // Started before Clear, since a modal question holds that call until answered; the ticks arrive
  // through the question's own loop.
  answer.start(10);
  window_->Rows()->Clear();
  RunFor(200);
}

}  // namespace bench
