#pragma once
// What the process and the machine are doing now, read from /proc.

namespace bench {

// Resident memory of this process now, in KiB (VmRSS).
long ResidentKiB();
// Its peak so far, in KiB (VmHWM): unlike ru_maxrss, which the kernel updates only now
// and then, it includes the present.
long PeakResidentKiB();
// Compiler processes running on the machine now: a busy machine makes the figures worse.
int CompilersRunning();

}  // namespace bench
