// Installs the crash handlers with the folder given, then crashes as asked:
// crash_child FOLDER segv|abort|throw|raise-fpe|thread-overflow
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/CrashHandler.h"
#include "platform/ThreadServices.h"

// Recurses until the thread's stack runs out; the frame's buffer gets there quickly.
int Overflow(int depth) {
  volatile char frame[4096];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  if (frame[0] == 127 && depth < 0) return 0;  // never: keeps the compiler from calling the recursion endless
  return Overflow(depth + 1) + frame[0];
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  platform::InstallCrashHandlers(argv[1], "crash_child test");
  const std::string mode = argv[2];
  if (mode == "segv") {
    volatile int* nowhere = reinterpret_cast<volatile int*>(16);
    *nowhere = 1;
  } else if (mode == "abort") {
    std::abort();
  } else if (mode == "throw") {
    throw std::runtime_error("nobody catches this");
  } else if (mode == "raise-fpe") {
    std::raise(SIGFPE);
  } else if (mode == "thread-overflow") {
    // A worker as the program starts them.
    std::thread([] {
      platform::InitializeThreadServices();
      Overflow(0);
    }).join();
  }
  return 0;
}
