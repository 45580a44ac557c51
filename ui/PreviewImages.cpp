#include "ui/PreviewImages.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "convert/ConversionJob.h"
#include "convert/PreviewBox.h"
#include "ui/PreviewFitting.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace ui {

namespace {

// The picture's size in device pixels: its drawn size at the ratio, but never more than the
// picture has (a small frame is not enlarged before it has to be).
QSize DevicePixels(const toolkit::UiRect& dest, double ratio, const QSize& full) {
  const int width = std::max(1, static_cast<int>(std::lround(dest.GetWidth() * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(dest.GetHeight() * ratio)));
  if (full.width() <= width && full.height() <= height) return full;
  return {width, height};
}

}  // namespace

std::string PreviewImages::ImageName(const convert::ConversionJob& job) {
  char name[48];
  std::snprintf(name, sizeof name, "preview-%p", static_cast<const void*>(&job));
  return name;
}

bool PreviewImages::Show(const convert::ConversionJob& job, toolkit::CButtonUI* button) {
  if (!button) return false;
  const std::string path = job.PreviewPath();
  if (path.empty()) return false;
  QImageReader reader(QFile::decodeName(path.c_str()));
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  const toolkit::UiRect& box = button->GetPos();
  const int boxWidth = box.GetWidth() > 0 ? box.GetWidth() : convert::kPreviewBoxWidth;
  const int boxHeight = box.GetHeight() > 0 ? box.GetHeight() : convert::kPreviewBoxHeight;
  // Decoded for the screen's pixels: a box of 136 layout pixels is 272 device pixels at 2x.
  const double ratio = button->GetManager() ? button->GetManager()->GetDevicePixelRatio() : 1.0;
  toolkit::UiRect dest;
  QSize pixels;
  if (full.isValid()) {
    dest = FitPreview(full.width(), full.height(), boxWidth, boxHeight);
    pixels = DevicePixels(dest, ratio, full);
    // Decoding straight to the small size keeps a 4K frame from ever being held whole.
    reader.setScaledSize(pixels);
  }
  QImage image = reader.read();
  if (image.isNull()) return false;
  if (!full.isValid()) {
    dest = FitPreview(image.width(), image.height(), boxWidth, boxHeight);
    pixels = DevicePixels(dest, ratio, image.size());
  }
  if (image.size() != pixels) image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  image.setDevicePixelRatio(static_cast<double>(pixels.width()) / std::max(1, dest.GetWidth()));
  const std::string name = ImageName(job);
  toolkit::CPaintManagerUI::AddImage(name, image);
  button->SetForeImage("file='" + name + "' dest='" + dest.ToString() + "'");
  return true;
}

void PreviewImages::Drop(const convert::ConversionJob& job) { toolkit::CPaintManagerUI::RemoveImage(ImageName(job)); }

}  // namespace ui
