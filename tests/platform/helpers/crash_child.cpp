// Installs the crash handlers with the folder given, then crashes as asked:
// crash_child FOLDER segv|abort|throw|divide
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/CrashHandler.h"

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
  }
  return 0;
}
