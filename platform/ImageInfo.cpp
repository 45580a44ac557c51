#include "platform/ImageInfo.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace platform {

bool ImagePixelSize(const std::string& path, int& width, int& height) {
  width = -1;
  height = -1;
  QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return false;
  // Most formats state their size in the header; the rest are decoded whole.
  QSize size = reader.size();
  if (!size.isValid()) {
    const QImage image = reader.read();
    if (image.isNull()) return false;
    size = image.size();
  }
  width = size.width();
  height = size.height();
  return true;
}

}  // namespace platform
