#pragma once
// The update check and announcement threads. They outlive the call that starts them, so
// whoever tears the program down (or ends a test) waits for them before the records they
// use go away.
#include <functional>

namespace net {

void StartFeedThread(std::function<void()> body);
// Joins every feed thread, including those started by feed threads meanwhile.
void WaitForFeedThreads();

}  // namespace net
