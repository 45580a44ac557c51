#pragma once
// What both measurements share: a scratch program folder with the converter and the
// shipped data, generated media, a pool that runs argument vectors, and clocks.
#include <chrono>
#include <string>
#include <vector>

#include "convert/BatchScheduler.h"

namespace bench {

// A fresh folder below the temporary directory, laid out like the program folder
// (data/ copied from the source tree, "ffmpeg" linking to the system's converter, and
// with the probe service when asked); it becomes the program directory. Ends with "/";
// empty (with a message) when it could not be made.
std::string MakeProgramFolder(const std::string& sourceRoot, bool withProbeService = false);
void RemoveFolder(const std::string& folder);

// A program of this build tree by its path below the tree (bench_convert lies in bench/),
// e.g. "tools/tovanix-cli/tovanix-cli". Empty when it was not built.
std::string BuiltProgram(const std::string& pathInBuildTree);

// Generates a clip with the system's converter (test pattern and tone).
bool MakeClip(const std::string& path, const std::string& size, int rate, double seconds);
// folder + "clips/clip00.mp4" … clipNN.mp4: one generated 640x360 clip and copies of it,
// so the batch benchmarks convert like files. False (with a message) when it failed.
bool MakeClipFolder(const std::string& folder, int clips, double seconds);

// Runs the commands with at most `parallel` at a time, output discarded, like
// "xargs -P". Returns the number that ended with status 0.
int RunDirectly(const std::vector<std::vector<std::string>>& commands, int parallel);

// A batch request converting to the shipped profile MP4 SD 480p into outputFolder with the
// given number of workers, and the settings pointed at folder + "data/" with its
// standard script (MakeProgramFolder's). False when the profile is not shipped.
bool StandardBatchRequest(const std::string& folder, const std::string& outputFolder, int workers,
                          convert::BatchRequest& request);

double SecondsSince(std::chrono::steady_clock::time_point start);
// Peak resident memory of this process so far, in KiB.
long PeakMemoryKiB();
// Load average of the last minute.
double LoadAverage();

double Median(std::vector<double> values);

}  // namespace bench
