/*
 * Runs waiting Qt events without returning to the main loop.
 */
#include "ui/toolkit/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace toolkit {

void PumpEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
}

bool PumpUntil(const std::function<bool()>& condition, int capMilliseconds) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one already met succeeds even with a cap of 0.
  while (!condition()) {
    if (timer.elapsed() > capMilliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace toolkit
