// A runner retries what may succeed on a second run and reports the rest: a wrong answer
// either retries a hopeless job forever or gives up on one a remount would have saved.
#include "convert/RetryableFailure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/ConversionRun.h"
#include "tests/support/TestFolder.h"

namespace {

using testing_support::TestFolder;

// The verdict comes from three things together: how the run ended, what the converter wrote, and
// the state of the source and output paths on disk. That is why the paths are real ones in a
// temporary folder, while the results are filled in by hand and no converter runs.
TEST(RetryableFailureTest, OnlyPassingTroubleIsWorthARetry) {
  TestFolder folder;
  const std::string source = folder.Write("in/a.mkv", "not really media");
  const std::string output = folder.File("out/a.MP4");
  // Writing a file creates the folder "out", so a missing output folder occurs only in the case
  // that uses "gone".
  folder.Write("out/keep", "");
  const std::string locked = folder.Write("in/locked.mkv", "x");
  // The file still exists but cannot be opened, which sets it apart from a source that is gone.
  chmod(locked.c_str(), 0);
  const bool lockWorks = geteuid() != 0;  // root reads a file of mode 0 all the same

  struct Case {
    const char* what;
    int exitStatus;
    bool stoppedBySignal;
    std::string errorText;
    std::string source;
    std::string output;
    bool retry;
  } cases[] = {
      {"killed", 137, true, "", source, output, true},
      {"caught a signal and ended early", 255, true, "Exiting normally, received signal 15.", source, output, true},
      {"output folder missing", 1, false, folder.File("gone/.a.part-1-0.MP4") + ": No such file or directory", source,
       folder.File("gone/a.MP4"), true},
      {"disk full", 1, false, "[mp4 @ 0x55d0c3a1b6c0] Error writing trailer: No space left on device", source, output,
       true},
      {"quota", 1, false, "av_interleaved_write_frame(): Disk quota exceeded", source, output, true},
      {"source gone (share not mounted)", 1, false, folder.File("in/b.mkv") + ": No such file or directory",
       folder.File("in/b.mkv"), output, true},
      {"converter could not read the source", 1, false, source + ": Input/output error", source, output, true},
      {"source content is not media", 1, false, source + ": Invalid data found when processing input", source, output,
       false},
      {"arguments refused", 1, false, "Unknown encoder 'libnothing'", source, output, false},
      {"a note that merely names the source", 1, false, "Error opening output file " + output, source, output, false},
  };
  // No case leaves started unset, since a converter that could not be started is judged separately
  // below.
  for (const Case& c : cases) {
    convert::ConversionResult result;
    result.started = true;
    result.exitStatus = c.exitStatus;
    result.stoppedBySignal = c.stoppedBySignal;
    result.errorText = c.errorText;
    EXPECT_EQ(convert::WorthRetrying(result, c.source, c.output), c.retry) << c.what;
  }

  // The source named here does not exist, which earns a retry after a failed run; exit status 0
  // has to outweigh it.
  convert::ConversionResult converted;
  converted.started = true;
  converted.exitStatus = 0;
  EXPECT_FALSE(convert::WorthRetrying(converted, folder.File("in/b.mkv"), output)) << "nothing to retry";
  convert::ConversionResult noConverter;  // the worker's own converter is missing: every run fails alike
  // The same "No such file or directory" earns a retry in the table above. Here started is left as
  // constructed, and the text names the converter and not the source or output.
  noConverter.errorText = "ffmpeg: No such file or directory";
  EXPECT_FALSE(convert::WorthRetrying(noConverter, source, output));
  // As root the locked file stays readable, so a refusal could not be told from the file's state
  // and the check is left out.
  if (lockWorks) {
    convert::ConversionResult denied;
    denied.started = true;
    denied.exitStatus = 1;
    denied.errorText = locked + ": Permission denied";
    EXPECT_TRUE(convert::WorthRetrying(denied, locked, output));
  }
}

}  // namespace
