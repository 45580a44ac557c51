#pragma once
// Helpers of the conversion tests: the real converter in a test program folder, small
// generated media, and a message target that records what the core reports.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/MessageTarget.h"
#include "convert/ConversionJob.h"

namespace convert_test {

// The source tree, ending with "/" (for the shipped data and script).
std::string SourceDirectory();

// Makes folder + "ffmpeg" a link to the system's converter.
void LinkConverter(const std::string& programFolder);

// Makes folder + "tovanix-probe" a link to the built probe service.
void LinkProbeService(const std::string& programFolder);

// Runs the system's converter with these arguments (after its quiet options); true when
// it succeeded.
bool RunConverter(const std::vector<std::string>& arguments);

// The picture at path scaled to width x height, three bytes a pixel (empty when it cannot
// be read): the system's converter decodes it.
std::vector<unsigned char> RgbPixels(const std::string& path, int width, int height);

// True when the process has ended (gone, or a zombie nobody collected yet).
bool ProcessEnded(int pid);

// Generates a one-second clip (test pattern and tone) with the system's converter.
// size empty: audio only. Returns false when the converter failed.
bool MakeClip(const std::string& path, const std::string& size = "320x180", double seconds = 1.0,
              const std::string& extraArguments = "");

// The system converter's report on a file (what ffprobe would say, from "ffmpeg -i").
std::string Report(const std::string& path);

// Process ids of this program's children (zombies too) with this program name; of the
// parent's children when one is given.
std::vector<int> ChildProcessesNamed(const std::string& name, int parent = 0);

// Waits up to the cap for the condition; true when it held.
bool WaitUntil(const std::function<bool()>& condition, int capMs = 20000);

struct RecordedMessage {
  uint32_t message;
  intptr_t wParam;
  intptr_t lParam;
  std::string text;      // status texts (1028)
  int jobState = -1;     // the job's state when 1035/1036 for a job arrived
};

class RecordingTarget : public app::MessageTarget {
 public:
  // Called for every message before it is recorded (on the sender's thread).
  std::function<void(uint32_t, intptr_t, intptr_t)> onMessage;

  intptr_t SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;
  bool PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;

  std::vector<RecordedMessage> Messages() const;
  std::vector<RecordedMessage> Messages(uint32_t message) const;
  int CountOf(uint32_t message) const;
  std::vector<std::string> StatusTexts() const;
  // Waits until a message with the number (and wParam) has arrived count times.
  void WaitFor(uint32_t message, intptr_t wParam, int count = 1) const;

 private:
  void Record(uint32_t message, intptr_t wParam, intptr_t lParam);
  mutable std::mutex lock_;
  mutable std::condition_variable arrived_;
  std::vector<RecordedMessage> messages_;
};

}  // namespace convert_test
