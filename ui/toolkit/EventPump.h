#pragma once
// Lets the interface thread run while a tool, benchmark or test waits for a window on it:
// nothing it waits for (probes, conversions, popups) happens unless events are processed.
#include <functional>

namespace toolkit {

void PumpEvents();
// Processes events until the condition holds; false when it still did not after the cap.
bool PumpUntil(const std::function<bool()>& condition, int capMilliseconds);

}  // namespace toolkit
