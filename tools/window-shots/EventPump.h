#pragma once
// Lets the interface thread run while the tool waits for the window: nothing it waits
// for (probes, conversions, popups) happens unless events are processed.
#include <functional>

namespace window_shots {

void PumpEvents();
// Processes events until the condition holds; false when it still did not after the cap.
bool PumpUntil(const std::function<bool()>& condition, int capMilliseconds);

}  // namespace window_shots
