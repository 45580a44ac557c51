#pragma once
// Messages the window sends or posts to itself, beyond the core's (app/Messages.h).
#include <cstdint>

namespace ui {

enum UiMessage : uint32_t {
  kMsgShowBalloon = 1060,     // posted: balloons wait in the notify handler
  kMsgImportsArrived = 1061,  // posted: the import hand-over has messages to take
};

// The tray icon's id in message 1025.
inline constexpr int kTrayIconId = 28161;
// Mouse messages of the tray callback.
inline constexpr int kTrayLeftButtonUp = 514;
inline constexpr int kTrayLeftDoubleClick = 515;
inline constexpr int kTrayRightButtonUp = 517;

}  // namespace ui
