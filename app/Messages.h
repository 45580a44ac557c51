#pragma once
// Custom messages that worker threads send or post to the main window, and the
// NotifyUser channel flags.
#include <cstdint>

namespace app {

enum Message : uint32_t {
  kMsgTrayIcon = 1025,          // tray icon callback
  kMsgFirstAnnouncement = 1026, // first announcement to show
  kMsgShowText = 1027,          // show a text by kind; the answer returns to the sender
  kMsgStatusText = 1028,        // status line text
  kMsgTitleText = 1029,         // title text
  kMsgShowWindow = 1030,        // show and restore the window
  kMsgNewVersion = 1031,        // a newer version exists
  kMsgImportBegin = 1033,
  kMsgImportEnd = 1034,         // lParam: the number of files this import added
  kMsgConvertBegin = 1035,      // wParam -1: the batch; 0: a job (lParam)
  kMsgConvertEnd = 1036,
  kMsgConvertProgress = 1037,   // wParam the percentage, lParam the job
  kMsgJobAdded = 1038,
  kMsgProbeEnded = 1039,
  kMsgTypeSelect = 1040,        // a target was chosen: wParam its category title (const char*),
                                // lParam the profile record; sent, valid during the call
  kMsgSetTimer = 1041,          // wParam the timer id, lParam the period in ms; posted. The
                                // window (re)starts that timer on itself (announcements).
  kMsgBatchEstimate = 1042,     // posted while a batch runs: wParam the seconds the whole
                                // batch has left (-1: no estimate yet), lParam 0
};

// Timers of the main window.
inline constexpr int kAnnouncementTimerId = 2;
inline constexpr int kAnnouncementTimerPeriodMs = 3000;

enum NotifyFlag : int {
  kNotifyMessageBox = 1,
  kNotifyBalloon = 2,
  kNotifyStatusLine = 4,
  kNotifyAll = 15,
};

}  // namespace app
