/*
 * Turns a decoded frame into a JPEG file in four steps: Scale makes an RGB picture of the wanted
 * size, Rotate turns it upright, Encode compresses it in memory and WriteFile stores it.
 * JpegThumbnail::Write works out the target size and runs them in that order. Scaling comes before
 * turning, so the fitted size is handed to Scale with its sides swapped for a quarter turn. A step
 * that fails ends the run with false, and nothing is shared between calls.
 */
#include "tools/tovanix-probe/JpegThumbnail.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "convert/PreviewBox.h"
#include "tools/tovanix-probe/FirstVideoFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace probe {
namespace {

constexpr int kJpegQuality = 3;  // the encoder's quantiser scale: 2 best, 31 worst

struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // three bytes a pixel, rows without padding
};

// Resizing and squaring the pixels happen in one pass, since width and height need not keep the
// frame's own proportions.
bool Scale(const AVFrame* frame, int width, int height, Rgb& out) {
  SwsContext* scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                                      height, AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr);
  if (!scaler) return false;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  uint8_t* planes[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {width * 3, 0, 0, 0};
  const int rows = sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(scaler);
  return rows == height;
}

// Turns the picture clockwise by 90, 180 or 270 degrees.
Rgb Rotate(const Rgb& in, int degrees) {
  // Any other angle, 0 included, returns the picture unchanged.
  if (degrees != 90 && degrees != 180 && degrees != 270) return in;
  Rgb out;
  const bool sideways = degrees != 180;
  out.width = sideways ? in.height : in.width;
  out.height = sideways ? in.width : in.height;
  out.pixels.resize(in.pixels.size());
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      int toX = 0, toY = 0;
      if (degrees == 90) {
        // In a 4x2 picture, (0,0) goes to (1,0) and (3,1) to (0,3) of the 2x4 result.
        toX = in.height - 1 - y;
        toY = x;
      } else if (degrees == 180) {
        toX = in.width - 1 - x;
        toY = in.height - 1 - y;
      } else {
        toX = y;
        toY = in.width - 1 - x;
      }
      const uint8_t* from = &in.pixels[(static_cast<size_t>(y) * in.width + x) * 3];
      uint8_t* to = &out.pixels[(static_cast<size_t>(toY) * out.width + toX) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return out;
}

bool Encode(const Rgb& picture, std::vector<uint8_t>& jpeg) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!codec) return false;
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  // Same size on both sides: this only changes RGB to the full-range 4:2:0 YUV given to the
  // encoder.
  SwsContext* converter = sws_getContext(picture.width, picture.height, AV_PIX_FMT_RGB24, picture.width,
                                         picture.height, AV_PIX_FMT_YUVJ420P, SWS_POINT, nullptr, nullptr, nullptr);
  bool done = false;
  if (encoder && frame && packet && converter) {
    encoder->width = picture.width;
    encoder->height = picture.height;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = {1, 25};
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * kJpegQuality;
    encoder->thread_count = 1;
    frame->format = AV_PIX_FMT_YUVJ420P;
    frame->width = picture.width;
    frame->height = picture.height;
    frame->quality = encoder->global_quality;
    frame->pts = 0;
    const uint8_t* planes[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {picture.width * 3, 0, 0, 0};
    // The encoder opens only after its fields are set, and the buffer needs the frame's format and
    // size. The null frame ends the stream, so the packet is handed out without waiting for more
    // input.
    if (avcodec_open2(encoder, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0 &&
        sws_scale(converter, planes, strides, 0, picture.height, frame->data, frame->linesize) == picture.height &&
        avcodec_send_frame(encoder, frame) >= 0 && avcodec_send_frame(encoder, nullptr) >= 0 &&
        avcodec_receive_packet(encoder, packet) >= 0) {
      jpeg.assign(packet->data, packet->data + packet->size);
      done = !jpeg.empty();
    }
  }
  // The free functions accept null, so a partly failed setup is released here too.
  sws_freeContext(converter);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&encoder);
  return done;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose flushes buffered bytes, so a full disk may show only here; it runs first so that the
  // file is closed after a short write as well.
  if (std::fclose(file) == 0 && written) return true;
  unlink(path.c_str());
  return false;
}

}  // namespace

bool JpegThumbnail::Write(const FirstVideoFrame& picture, int boxWidth, int boxHeight, const std::string& path) {
  const AVFrame* frame = picture.Frame();
  if (!frame) return false;
  // The size the picture is seen at: square pixels, upright.
  const double shownWidth = std::clamp(std::round(frame->width * picture.PixelAspect()), 1.0, 65536.0);
  const bool sideways = picture.Rotation() == 90 || picture.Rotation() == 270;
  // A 1440x1080 frame with pixel aspect 4/3 is shown as 1920x1080; rotated by 90 it stands
  // 1080x1920, the shape fitted to the box.
  const int uprightWidth = static_cast<int>(sideways ? frame->height : shownWidth);
  const int uprightHeight = static_cast<int>(sideways ? shownWidth : frame->height);
  const convert::PictureSize fitted = convert::FitInside(uprightWidth, uprightHeight, boxWidth, boxHeight);
  if (fitted.width == 0) return false;

  Rgb scaled;
  // For a sideways picture fitted to 90x160, Scale makes 160x90 and Rotate then gives 90x160.
  if (!Scale(frame, sideways ? fitted.height : fitted.width, sideways ? fitted.width : fitted.height, scaled)) {
    return false;
  }
  std::vector<uint8_t> jpeg;
  return Encode(Rotate(scaled, picture.Rotation()), jpeg) && WriteFile(path, jpeg);
}

}  // namespace probe
