#include "ui/PreviewImages.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdio>

#include "convert/ConversionJob.h"
#include "convert/PreviewBox.h"
#include "ui/PreviewFitting.h"
#include "ui/toolkit/CButtonUI.h"
#include "ui/toolkit/CPaintManagerUI.h"

namespace ui {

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
  toolkit::UiRect dest;
  if (full.isValid()) {
    dest = FitPreview(full.width(), full.height(), boxWidth, boxHeight);
    // Decoding straight to the small size keeps a 4K frame from ever being held whole.
    reader.setScaledSize(QSize(dest.GetWidth(), dest.GetHeight()));
  }
  QImage image = reader.read();
  if (image.isNull()) return false;
  if (!full.isValid()) dest = FitPreview(image.width(), image.height(), boxWidth, boxHeight);
  if (image.width() != dest.GetWidth() || image.height() != dest.GetHeight())
    image = image.scaled(dest.GetWidth(), dest.GetHeight(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const std::string name = ImageName(job);
  toolkit::CPaintManagerUI::AddImage(name, image);
  button->SetForeImage("file='" + name + "' dest='" + dest.ToString() + "'");
  return true;
}

void PreviewImages::Drop(const convert::ConversionJob& job) { toolkit::CPaintManagerUI::RemoveImage(ImageName(job)); }

}  // namespace ui
