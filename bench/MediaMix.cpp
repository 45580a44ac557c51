/*
 * Builds folders of good and broken media from one fixed table of seeds. MakeSeeds has to succeed
 * first: it writes every seed, through the converter or by hand, and remembers their folder for
 * Fill. Fill walks the table round and round, and the counting functions apply the same index
 * modulo the table size, so they predict what Fill writes without looking at the disk.
 */
#include "bench/MediaMix.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/ChildProcess.h"

namespace bench {
namespace {

enum class SeedKind { kVideo, kAudio, kEmpty, kTruncated, kNotMedia };

struct Seed {
  const char* name;
  SeedKind kind;
  // For generated seeds: the converter's input and encoding arguments.
  std::vector<std::string> arguments;
};

// Half video, a fifth audio only, the rest broken. The order repeats in every folder.
const std::vector<Seed>& Seeds() {
  // Built on the first call and kept, so references to its entries stay valid. The order is part
  // of the behaviour: it decides which kinds a partly used round contains, and entry 0 also
  // supplies the arguments for the truncated MP4, so it must remain a generated MP4.
  static const std::vector<Seed> seeds = {
      {"v160x90-h264.mp4", SeedKind::kVideo,
       {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=10", "-f", "lavfi", "-i", "sine=frequency=440", "-t", "0.5",
        "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}},
      {"v320x180-mpeg4.avi", SeedKind::kVideo,
       {"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25", "-f", "lavfi", "-i", "sine=frequency=440", "-t", "1",
        "-c:v", "mpeg4", "-c:a", "libmp3lame"}},
      {"a-mp3.mp3", SeedKind::kAudio, {"-f", "lavfi", "-i", "sine=frequency=440", "-t", "2", "-c:a", "libmp3lame"}},
      {"v640x360-h264.mkv", SeedKind::kVideo,
       {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25", "-f", "lavfi", "-i", "sine=frequency=440", "-t", "1",
        "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "libvorbis"}},
      {"empty.mp4", SeedKind::kEmpty, {}},
      {"v320x180-vp8.webm", SeedKind::kVideo,
       {"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25", "-t", "1", "-c:v", "libvpx", "-deadline", "realtime",
        "-b:v", "200k"}},
      {"truncated.mp4", SeedKind::kTruncated, {}},
      {"a-pcm.wav", SeedKind::kAudio, {"-f", "lavfi", "-i", "sine=frequency=440", "-t", "2", "-c:a", "pcm_s16le"}},
      {"v640x360-mjpeg.mov", SeedKind::kVideo,
       {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25", "-t", "0.5", "-c:v", "mjpeg", "-q:v", "5"}},
      {"notmedia.avi", SeedKind::kNotMedia, {}},
  };
  return seeds;
}

// Follows the indexes Fill uses. For a count of 12, indexes 0 to 9 give five videos, then 10 and
// 11 wrap to the first two seeds, both video, making seven.
int CountOfKind(int count, bool (*wanted)(SeedKind)) {
  int found = 0;
  for (int i = 0; i < count; ++i) {
    if (wanted(Seeds()[static_cast<size_t>(i) % Seeds().size()].kind)) ++found;
  }
  return found;
}

bool Generate(const std::vector<std::string>& arguments, const std::string& path) {
  // With -nostdin the converter does not read from the terminal while it runs.
  std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-nostdin"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The output path comes last because the encoding options before it apply to the file that
  // follows them. -y overwrites an existing seed instead of refusing or asking.
  argv.insert(argv.end(), {"-y", path});
  platform::ChildProcess child;
  platform::ChildProcess::Options options;
  options.discardOutput = true;
  return child.Start(argv, options) && child.Wait() == 0;
}

}  // namespace

bool MediaMix::MakeSeeds(const std::string& folder) {
  namespace fs = std::filesystem;
  // The folder name must not be empty, since back() reads its last character. The stored form ends
  // in "/", so names can be appended directly.
  seedFolder_ = folder.back() == '/' ? folder : folder + "/";
  fs::create_directories(seedFolder_);
  for (const Seed& seed : Seeds()) {
    const std::string path = seedFolder_ + seed.name;
    switch (seed.kind) {
      case SeedKind::kVideo:
      case SeedKind::kAudio:
        if (!Generate(seed.arguments, path)) {
          std::fprintf(stderr, "cannot generate %s\n", seed.name);
          return false;
        }
        break;
      case SeedKind::kEmpty:
        // The temporary stream creates or truncates the file and closes it at once, leaving zero
        // bytes.
        std::ofstream(path, std::ios::binary);
        break;
      case SeedKind::kTruncated: {
        // An MP4 cut at a third: the index the converter needs is written at its end.
        const std::string whole = seedFolder_ + "whole.mp4";
        if (!Generate(Seeds()[0].arguments, whole)) return false;
        fs::copy_file(whole, path, fs::copy_options::overwrite_existing);
        // Integer division: a whole file of 30,001 bytes is cut to 10,000.
        fs::resize_file(path, fs::file_size(whole) / 3);
        fs::remove(whole);
        break;
      }
      case SeedKind::kNotMedia:
        std::ofstream(path) << "Shopping list: bread, milk, two rolls of tape.\n";
        break;
    }
  }
  return true;
}

bool MediaMix::Fill(const std::string& folder, int count) const {
  namespace fs = std::filesystem;
  const std::string target = folder.back() == '/' ? folder : folder + "/";
  fs::create_directories(target);
  for (int i = 0; i < count; ++i) {
    const Seed& seed = Seeds()[static_cast<size_t>(i) % Seeds().size()];
    char prefix[16];
    // The index keeps names distinct when a seed comes round again: index 10 gives
    // "m00010-v160x90-h264.mp4". Zero padding makes name order equal index order up to 99999.
    std::snprintf(prefix, sizeof prefix, "m%05d-", i);
    const std::string from = seedFolder_ + seed.name, to = target + prefix + seed.name;
    std::error_code linkError;
    // Linked files share their data with the seed, so writing into one of them would change the
    // seed and its other links.
    fs::create_hard_link(from, to, linkError);
    // The copy is tried only after the link failed. A name that already exists defeats both, so
    // refilling a folder that still holds these names returns false.
    if (linkError && !fs::copy_file(from, to, linkError)) return false;
  }
  return true;
}

int MediaMix::SeedCount() { return static_cast<int>(Seeds().size()); }

int MediaMix::VideoFiles(int count) {
  return CountOfKind(count, [](SeedKind kind) { return kind == SeedKind::kVideo; });
}

int MediaMix::AudioFiles(int count) {
  return CountOfKind(count, [](SeedKind kind) { return kind == SeedKind::kAudio; });
}

// Taken as the remainder, so the three counts add up to count: 12 files give 12 - 7 - 2 = 3 broken
// ones.
int MediaMix::BrokenFiles(int count) { return count - VideoFiles(count) - AudioFiles(count); }

std::string MediaMix::Describe() {
  std::string text;
  for (const Seed& seed : Seeds()) text += (text.empty() ? "" : ", ") + std::string(seed.name);
  return text;
}

}  // namespace bench
