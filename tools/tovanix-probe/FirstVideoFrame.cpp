#include "tools/tovanix-probe/FirstVideoFrame.h"

#include <cmath>
#include <initializer_list>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace probe {
namespace {

// The converter's rule for turning a picture upright from the stream's display matrix.
int RotationOf(const AVStream* stream) {
  const auto* matrix =
      reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
  if (!matrix) return 0;
  double theta = -std::round(av_display_rotation_get(matrix));
  theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
  for (int turn : {90, 180, 270}) {
    if (std::fabs(theta - turn) < 1.0) return turn;
  }
  return 0;
}

// Sends one packet (null: the end of the stream) and takes a picture when one is ready.
bool DecodeInto(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame) {
  const int sent = avcodec_send_packet(decoder, packet);
  if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
  return avcodec_receive_frame(decoder, frame) == 0;
}

}  // namespace

FirstVideoFrame::FirstVideoFrame(AVFormatContext* input) {
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || !codec) return;
  AVStream* stream = input->streams[index];
  if (static_cast<long long>(stream->codecpar->width) * stream->codecpar->height > kMostPixels) return;
  // The converter opens inputs non-blocking and retries; here a plain blocking read is
  // simpler, and the program's time limit guards against a read that never ends.
  input->flags &= ~AVFMT_FLAG_NONBLOCK;
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool decoded = false;
  if (decoder && packet && frame && avcodec_parameters_to_context(decoder, stream->codecpar) >= 0) {
    // Several services run side by side; one thread each keeps them from crowding the cores.
    decoder->thread_count = 1;
    // Also for a picture larger than its stream declared.
    decoder->max_pixels = kMostPixels;
    if (avcodec_open2(decoder, codec, nullptr) >= 0) {
      int packets = 0;
      while (!decoded && packets < kMostPackets && av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == index) {
          ++packets;
          decoded = DecodeInto(decoder, packet, frame);
        }
        av_packet_unref(packet);
      }
      // A decoder that holds pictures back gives them up at the end of the stream.
      if (!decoded) decoded = DecodeInto(decoder, nullptr, frame);
    }
  }
  if (decoded && frame->width > 0 && frame->height > 0) {
    frame_ = frame;
    frame = nullptr;
    rotation_ = RotationOf(stream);
    const AVRational aspect = av_guess_sample_aspect_ratio(input, stream, frame_);
    if (aspect.num > 0 && aspect.den > 0) pixelAspect_ = av_q2d(aspect);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
}

FirstVideoFrame::~FirstVideoFrame() { av_frame_free(&frame_); }

}  // namespace probe
