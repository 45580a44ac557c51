// A media file as the probe service reads it: opened and described, its first picture
// decoded and written as a thumbnail, all through the service's own code. The bytes come
// from memory through a custom I/O context, so no file and no child process is involved.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/support/ScratchFolder.h"
#include "tools/tovanix-probe/FirstVideoFrame.h"
#include "tools/tovanix-probe/InputReport.h"
#include "tools/tovanix-probe/JpegThumbnail.h"
#include "tools/tovanix-probe/LogCapture.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// Lets libavformat read the fuzzer's bytes from memory: ReadPacket and Seek get the same
// MemoryInput as their opaque pointer and share its position. Both callbacks keep that position
// within 0 to size, which ReadPacket's subtraction relies on. Each run builds its own I/O context
// around the input and frees it after the report that reads through it is gone.
struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t position = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int wanted) {
  auto* input = static_cast<MemoryInput*>(opaque);
  const size_t left = input->size - input->position;
  // The end must be told as AVERROR_EOF, not 0. With 5000 bytes and 4096 wanted each time, the
  // calls give 4096, 904, then the end.
  if (left == 0) return AVERROR_EOF;
  const size_t count = std::min(left, static_cast<size_t>(wanted));
  std::memcpy(buffer, input->data + input->position, count);
  input->position += count;
  return static_cast<int>(count);
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* input = static_cast<MemoryInput*>(opaque);
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    // A question for the total size; the position stays put.
    case AVSEEK_SIZE: return static_cast<int64_t>(input->size);
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(input->position); break;
    case SEEK_END: base = static_cast<int64_t>(input->size); break;
    default: return AVERROR(EINVAL);
  }
  // Compared without adding first, as base + offset could overflow. At position 40 of 100,
  // SEEK_CUR takes -40 to 60; landing on the size itself is allowed.
  if (offset > static_cast<int64_t>(input->size) - base || offset < -base) return AVERROR(EINVAL);
  input->position = static_cast<size_t>(base + offset);
  return static_cast<int64_t>(input->position);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  av_log_set_level(AV_LOG_INFO);
  probe::LogCapture::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryInput input{data, size};
  constexpr int kBufferSize = 4096;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  AVIOContext* reader = avio_alloc_context(buffer, kBufferSize, 0, &input, ReadPacket, nullptr, Seek);
  if (!reader) {
    av_free(buffer);
    return 0;
  }
  {
    const probe::InputReport report("input", reader);
    if (report.Input()) {
      const probe::FirstVideoFrame picture(report.Input());
      (void)probe::JpegThumbnail::Write(picture, 160, 120, fuzz::ScratchFolder::Path() + "/preview.jpg");
    }
  }
  // libavformat may have replaced the buffer, so the context's current one is freed;
  // avio_context_free leaves it alone.
  av_freep(&reader->buffer);
  avio_context_free(&reader);
  return 0;
}
