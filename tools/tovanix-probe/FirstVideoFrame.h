#pragma once
// The first picture of an input's main video stream (the stream the converter would make
// a picture from), decoded, with what is needed to show it upright and undistorted.
struct AVFormatContext;
struct AVFrame;

namespace probe {

class FirstVideoFrame {
 public:
  // Reads the opened input from where it stands; Frame() is null when no picture came.
  explicit FirstVideoFrame(AVFormatContext* input);
  ~FirstVideoFrame();
  FirstVideoFrame(const FirstVideoFrame&) = delete;
  FirstVideoFrame& operator=(const FirstVideoFrame&) = delete;

  const AVFrame* Frame() const { return frame_; }
  // Clockwise turn that shows the picture upright: 0, 90, 180 or 270.
  int Rotation() const { return rotation_; }
  // Width of a pixel against its height; 1 when the input does not say.
  double PixelAspect() const { return pixelAspect_; }

  // A stream whose first picture needs more packets than this is given up on.
  static constexpr int kMostPackets = 600;
  // Pictures larger than this are not decoded: a small file may declare a huge picture
  // (a 0.75 MB image of 16000x16000 costs gigabytes decoded), and several services run at
  // once. Far above any video's frame.
  static constexpr long long kMostPixels = 100'000'000;

 private:
  AVFrame* frame_ = nullptr;
  int rotation_ = 0;
  double pixelAspect_ = 1.0;
};

}  // namespace probe
