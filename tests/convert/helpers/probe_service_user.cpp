// Starts probe services the way the program does and then ends in the way it is told, so
// a test can see that no service outlives the program.
// Usage: probe_service_user SERVICE CLIP [HANGING_INPUT]
// Probes CLIP on two threads (two services), prints the services' process ids on one
// line, then probes HANGING_INPUT (a FIFO nobody writes to) when given, or returns.
#include <cstdio>
#include <thread>

#include "convert/MediaProbe.h"
#include "convert/ProbeServicePool.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  convert::ProbeServicePool& pool = convert::ProbeServicePool::Shared();
  pool.SetProgram(argv[1]);
  std::thread other([&] { convert::ProbeMedia(argv[2]); });
  convert::ProbeMedia(argv[2]);
  other.join();
  for (pid_t pid : pool.ServicePids()) std::printf("%d ", static_cast<int>(pid));
  std::printf("\n");
  std::fflush(stdout);
  if (argc > 3) convert::ProbeMedia(argv[3]);  // never returns: the test kills this process
  return 0;
}
