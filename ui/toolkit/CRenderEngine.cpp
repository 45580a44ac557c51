/*
 * Draws the toolkit's fills, borders, images and text on a QPainter it is handed, keeping no state
 * of its own between calls. An image string passes from DrawImageString, which finds the picture
 * and its rectangles, to DrawImage, which picks the filtering and cuts the nine-grid, and on to
 * DrawPiece, which stretches or tiles one cell. Marked-up text becomes HTML in MarkupToRichText
 * and is laid out by a QTextDocument, while plain text goes straight to the painter. Methods that
 * change the painter's pen, clip, opacity or hints save it first and restore it before they
 * return.
 */
#include "ui/toolkit/CRenderEngine.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "ui/toolkit/AttributeParsing.h"
#include "ui/toolkit/CPaintManagerUI.h"
#include "ui/toolkit/TextCodec.h"

namespace toolkit {
namespace {

// QRect::right() is left + width - 1, one less than the right edge of a UiRect, so loops over a
// QRect here add width() or height() to its origin.
QRect ToQRect(const UiRect& rc) { return QRect(rc.left, rc.top, rc.GetWidth(), rc.GetHeight()); }

// Splits a length into (start edge, middle, end edge) when the edges do not fit.
void FitEdges(int length, int& first, int& last) {
  // Edges that fit keep their size. Otherwise both shrink in proportion: 40 and 8 in a length of
  // 10 become 10 * 40 / 48 = 8 and 2.
  if (first + last <= length) return;
  // Reached only with a negative length; it also keeps a zero total out of the division below.
  if (first + last <= 0) {
    first = last = 0;
    return;
  }
  int total = first + last;
  first = length * first / total;
  // The last edge takes the remainder, so rounding leaves neither a gap nor an overlap.
  last = length - first;
}

QRectF ScaledRect(const QRect& rc, double scale) {
  return QRectF(rc.left() * scale, rc.top() * scale, rc.width() * scale, rc.height() * scale);
}

// One piece of an image: source is in layout pixels, scale the image's pixels per layout
// pixel. Qt samples only inside the source rectangle, so a resampled sprite cell never
// picks up its neighbours' colours.
void DrawPiece(QPainter& painter, const QImage& image, const QRect& target, const QRect& source,
               bool xtiled, bool ytiled, double scale) {
  // An empty source must stop here: its zero width or height would be the tiling step, and the
  // loops below would never end.
  if (target.isEmpty() || source.isEmpty()) return;
  const QRectF from = ScaledRect(source, scale);
  if (!xtiled && !ytiled) {
    painter.drawImage(QRectF(target), image, from);
    return;
  }
  // An axis that is not tiled steps by the whole target, so its loop runs once. A source 8 wide in
  // a target 20 wide is drawn at 0, 8 and 16, and the clip cuts the last tile to 4.
  const int stepX = xtiled ? source.width() : target.width();
  const int stepY = ytiled ? source.height() : target.height();
  painter.save();
  painter.setClipRect(target, Qt::IntersectClip);
  for (int y = target.top(); y < target.top() + target.height(); y += stepY)
    for (int x = target.left(); x < target.left() + target.width(); x += stepX)
      painter.drawImage(QRectF(x, y, stepX, stepY), image, from);
  painter.restore();
}

// A rectangle of layout pixels moved onto whole device pixels (edges rounded one by one,
// so neighbours still meet), given back in layout pixels.
QRectF SnapToDevice(const QPainter& painter, const QRectF& rc, double ratio) {
  // At ratio 1.5 with no transform, the edges 1 and 2 become 1.5 and 3, round to 2 and 3, and
  // return as 1.33 and 2: exactly one device pixel.
  const QRectF mapped = painter.worldTransform().mapRect(rc);
  const double left = std::round(mapped.left() * ratio), top = std::round(mapped.top() * ratio);
  const double right = std::round(mapped.right() * ratio), bottom = std::round(mapped.bottom() * ratio);
  const QRectF device(left / ratio, top / ratio, (right - left) / ratio, (bottom - top) / ratio);
  // The painter applies its transform again when it draws, so the result has to be mapped back
  // first.
  return painter.worldTransform().inverted().mapRect(device);
}

}  // namespace

// The value is packed as 0xAARRGGBB, while QColor takes alpha last: 0x80FF0000 is red at alpha
// 128.
QColor CRenderEngine::Color(uint32_t argb) {
  return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

void CRenderEngine::DrawColor(QPainter& painter, const UiRect& rc, uint32_t argb) {
  if ((argb >> 24) == 0 || rc.IsEmpty()) return;
  painter.fillRect(ToQRect(rc), Color(argb));
}

void CRenderEngine::DrawRoundColor(QPainter& painter, const UiRect& rc, int cx, int cy, uint32_t argb) {
  if ((argb >> 24) == 0 || rc.IsEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Color(argb));
  // cx and cy are full corner diameters; Qt wants radii, hence the halves.
  painter.drawRoundedRect(QRectF(ToQRect(rc)), cx / 2.0, cy / 2.0);
  painter.restore();
}

double CRenderEngine::DeviceRatio(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  // Never below 1, so callers can divide by the result.
  return device ? std::max(1.0, device->devicePixelRatioF()) : 1.0;
}

void CRenderEngine::DrawBorder(QPainter& painter, const UiRect& rc, int size, uint32_t argb, UiSize round,
                               bool hairline) {
  if (size <= 0 || (argb >> 24) == 0 || rc.IsEmpty()) return;
  const double ratio = DeviceRatio(painter);
  painter.save();
  if (round.cx > 0 || round.cy > 0) {
    QPen pen(Color(argb));
    // At ratio 2 a hairline is 0.5 layout pixels wide, which is one device pixel.
    pen.setWidthF(hairline ? 1.0 / ratio : size);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: pull it inside so the border stays within the control.
    const double inset = pen.widthF() / 2.0;
    QRectF box(rc.left + inset, rc.top + inset, rc.GetWidth() - 2 * inset, rc.GetHeight() - 2 * inset);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRoundedRect(box, round.cx / 2.0, round.cy / 2.0);
    painter.restore();
    return;
  }
  // Four filled bands on the device grid: a pen of a fractional device width would smear
  // a line into grey over neighbouring pixels.
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRectF outer = SnapToDevice(painter, ToQRect(rc), ratio);
  // A size of 1 at ratio 1.5 rounds to 2 device pixels, and at 1.25 to 1.
  const double device = hairline ? 1.0 : std::max(1.0, std::round(size * ratio));
  // Capped at half the box, so that opposite bands cannot overlap when the control is smaller than
  // two borders.
  const double band = std::min({device / ratio, outer.width() / 2.0, outer.height() / 2.0});
  const QColor color = Color(argb);
  painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), band), color);
  painter.fillRect(QRectF(outer.left(), outer.bottom() - band, outer.width(), band), color);
  // The side bands leave out the corners already covered by the top and bottom bands; painting
  // them twice would darken a translucent colour there.
  painter.fillRect(QRectF(outer.left(), outer.top() + band, band, outer.height() - 2 * band), color);
  painter.fillRect(QRectF(outer.right() - band, outer.top() + band, band, outer.height() - 2 * band), color);
  painter.restore();
}

void CRenderEngine::DrawHairlineRule(QPainter& painter, const UiRect& rc, uint32_t argb) {
  if ((argb >> 24) == 0 || rc.IsEmpty()) return;
  const double ratio = DeviceRatio(painter);
  QRectF line = SnapToDevice(painter, ToQRect(rc), ratio);
  // The shorter side is taken as the thickness, and a square counts as a horizontal rule. The line
  // keeps its snapped top or left edge and is thinned from the other side.
  if (rc.GetHeight() <= rc.GetWidth()) line.setHeight(std::min(line.height(), 1.0 / ratio));
  else line.setWidth(std::min(line.width(), 1.0 / ratio));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(line, Color(argb));
  painter.restore();
}

void CRenderEngine::DrawImage(QPainter& painter, const QImage& image, const UiRect& dest,
                              const UiRect& sourceRect, const UiRect& corner, int fade, bool hole,
                              bool xtiled, bool ytiled, double imageScale) {
  if (image.isNull() || dest.IsEmpty() || fade <= 0 || imageScale <= 0) return;
  // Size in layout pixels, the unit of source and corner: 96 image pixels at scale 2 count as 48.
  const int width = static_cast<int>(std::lround(image.width() / imageScale));
  const int height = static_cast<int>(std::lround(image.height() / imageScale));
  UiRect source = sourceRect;
  // A source that lies wholly outside the image collapses to nothing here and is dropped by the
  // check below.
  source.left = std::clamp(source.left, 0, width);
  source.right = std::clamp(source.right, 0, width);
  source.top = std::clamp(source.top, 0, height);
  source.bottom = std::clamp(source.bottom, 0, height);
  if (source.IsEmpty()) return;

  painter.save();
  // Multiplied into the opacity already set, so a fade inside a half-transparent painter stays
  // relative to it.
  if (fade < 255) painter.setOpacity(painter.opacity() * fade / 255.0);
  const bool nineGrid = corner.left > 0 || corner.top > 0 || corner.right > 0 || corner.bottom > 0;
  const bool scaled = dest.GetWidth() != source.GetWidth() || dest.GetHeight() != source.GetHeight();
  // An image whose density is not the screen's (a 2x file on a 1.5x screen) is resampled
  // everywhere, edges included; filtering keeps it from looking ragged. Whole multiples (a
  // single-density image on a 2x screen) keep hard pixels.
  const double steps = DeviceRatio(painter) / imageScale;
  const bool resampled = std::abs(steps - std::round(steps)) > 1e-6;
  // Smoothing suits stretched pictures; a nine-grid and tiles at the image's own density are
  // drawn pixel for pixel, so their edges stay crisp.
  const bool smooth = resampled || (scaled && !nineGrid && !xtiled && !ytiled);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);

  if (!nineGrid) {
    DrawPiece(painter, image, ToQRect(dest), ToQRect(source), xtiled, ytiled, imageScale);
    painter.restore();
    return;
  }

  // The left and top corners are served first and the others get what remains: corners of 15 and
  // 10 in a source 20 wide become 15 and 5, so the middle is never negative.
  int sl = std::min(corner.left, source.GetWidth()), sr = std::min(corner.right, source.GetWidth() - sl);
  int st = std::min(corner.top, source.GetHeight()), sb = std::min(corner.bottom, source.GetHeight() - st);
  // Only the target corners shrink in a small dest; the source corners stay whole, so a corner is
  // squeezed, not cut off. With 8 and 8 in a width of 10 they become 5 and 5, and DrawPiece skips
  // the empty middle column.
  int dl = sl, dr = sr, dt = st, db = sb;
  FitEdges(dest.GetWidth(), dl, dr);
  FitEdges(dest.GetHeight(), dt, db);

  // Four cut lines on each axis bound three columns and three rows; cell (row, col) lies between
  // lines col and col + 1, row and row + 1.
  const int sx[4] = {source.left, source.left + sl, source.right - sr, source.right};
  const int sy[4] = {source.top, source.top + st, source.bottom - sb, source.bottom};
  const int dx[4] = {dest.left, dest.left + dl, dest.right - dr, dest.right};
  const int dy[4] = {dest.top, dest.top + dt, dest.bottom - db, dest.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (hole && row == 1 && col == 1) continue;
      QRect target(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
      QRect from(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      // Tiling applies to the centre cell alone; the edge cells are stretched along the side they
      // cover.
      DrawPiece(painter, image, target, from, xtiled && row == 1 && col == 1, ytiled && row == 1 && col == 1,
                imageScale);
    }
  }
  painter.restore();
}

bool CRenderEngine::DrawImageString(QPainter& painter, CPaintManagerUI* manager, const UiRect& item,
                                    const std::string& imageString) {
  if (imageString.empty()) return false;
  const TDrawInfo info = CPaintManagerUI::GetDrawInfo(imageString);
  const TImageInfo* image = CPaintManagerUI::GetImageEx(info.file, info.mask, DeviceRatio(painter));
  if (!image) return false;
  UiRect source = info.hasSource ? info.source : UiRect{0, 0, image->nX, image->nY};
  // A source whose right and bottom are both 0 means the whole image, whatever its left and top
  // say.
  if (source.right == 0 && source.bottom == 0 && info.hasSource) source = {0, 0, image->nX, image->nY};
  UiRect dest = item;
  // The dest of an image string is relative to the control: with item.left at 100, a dest.left of
  // 5 lands at 105. It may reach past the item, and the clip below cuts it there.
  if (info.hasDest) {
    dest = {item.left + info.dest.left, item.top + info.dest.top, item.left + info.dest.right,
            item.top + info.dest.bottom};
  }
  painter.save();
  painter.setClipRect(ToQRect(item), Qt::IntersectClip);
  DrawImage(painter, image->image, dest, source, info.corner, info.fade, info.hole, info.xtiled, info.ytiled,
            image->scale);
  painter.restore();
  (void)manager;
  // True says that the image was found, not that pixels changed: a fade of 0 draws nothing and
  // still gets here.
  return true;
}

namespace {

// Centre wins when it is set together with right or bottom; with no flag the text goes left and
// top.
int QtAlignment(uint32_t style) {
  int flags = 0;
  if (style & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (style & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (style & DT_VCENTER) flags |= Qt::AlignVCenter;
  else if (style & DT_BOTTOM) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  return flags;
}

}  // namespace

void CRenderEngine::DrawText(QPainter& painter, CPaintManagerUI* manager, const UiRect& rc,
                             const std::string& text, uint32_t argb, int font, uint32_t style) {
  if (text.empty() || rc.IsEmpty()) return;
  QString value = AnsiToQString(text);
  const QFont qfont = manager ? manager->GetFont(font) : QFont();
  painter.save();
  painter.setFont(qfont);
  painter.setPen(Color(argb));
  painter.setClipRect(ToQRect(rc), Qt::IntersectClip);
  int flags = QtAlignment(style);
  // DT_SINGLELINE overrides DT_WORDBREAK when both are given.
  const bool wrap = (style & DT_WORDBREAK) && !(style & DT_SINGLELINE);
  if (wrap) {
    flags |= Qt::TextWordWrap;
  } else {
    // drawText breaks lines at a newline even without word wrap, so newlines turn into spaces
    // first. The ellipsis is measured afterwards, on the string that is really drawn.
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (style & DT_END_ELLIPSIS) value = QFontMetrics(qfont).elidedText(value, Qt::ElideRight, rc.GetWidth());
  }
  painter.drawText(ToQRect(rc), flags, value);
  painter.restore();
}

// Scans once from left to right, replacing known tags and escaping everything else: "{b}a<{/b}{x}"
// becomes "<b>a&lt;</b>{x}".
QString CRenderEngine::MarkupToRichText(CPaintManagerUI* manager, const QString& markup) {
  QString html;
  int i = 0;
  const int n = markup.size();
  while (i < n) {
    const QChar c = markup[i];
    if (c == QLatin1Char('{')) {
      const int close = markup.indexOf(QLatin1Char('}'), i);
      // With no closing brace indexOf gives -1, and the brace is kept as plain text.
      if (close > i) {
        const QString tag = markup.mid(i + 1, close - i - 1).trimmed();
        // The name ends at the first space and the rest is the argument: "{f 3}" splits into "f"
        // and "3".
        const QString name = tag.section(QLatin1Char(' '), 0, 0);
        const QString argument = tag.section(QLatin1Char(' '), 1).trimmed();
        bool known = true;
        if (name == QLatin1String("b")) html += QLatin1String("<b>");
        else if (name == QLatin1String("/b")) html += QLatin1String("</b>");
        else if (name == QLatin1String("i")) html += QLatin1String("<i>");
        else if (name == QLatin1String("/i")) html += QLatin1String("</i>");
        else if (name == QLatin1String("u")) html += QLatin1String("<u>");
        else if (name == QLatin1String("/u")) html += QLatin1String("</u>");
        else if (name == QLatin1String("n")) html += QLatin1String("<br/>");
        else if (name == QLatin1String("c")) {
          // The HexRgb form carries no alpha, so the alpha of a {c} colour has no effect.
          const QColor color = Color(ParseColor(argument.toStdString()));
          html += QStringLiteral("<span style=\"color:%1\">").arg(color.name(QColor::HexRgb));
        } else if (name == QLatin1String("/c") || name == QLatin1String("/f") || name == QLatin1String("/a")) {
          html += QLatin1String("</span>");
        } else if (name == QLatin1String("f")) {
          // An argument that is not a number reads as font 0. A font sized in points reports a
          // pixel size of -1, and 12 is used in its place.
          const QFont f = manager ? manager->GetFont(argument.toInt()) : QFont();
          html += QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; font-weight:%3;%4%5\">")
                      .arg(f.family())
                      .arg(f.pixelSize() > 0 ? f.pixelSize() : 12)
                      .arg(f.bold() ? 700 : 400)
                      .arg(f.italic() ? QStringLiteral(" font-style:italic;") : QString())
                      .arg(f.underline() ? QStringLiteral(" text-decoration:underline;") : QString());
        } else if (name == QLatin1String("a")) {
          const uint32_t link = manager ? manager->GetLinkFontColor() : 0xFF0000FFu;
          html += QStringLiteral("<span style=\"color:%1\">").arg(Color(link).name(QColor::HexRgb));
        } else {
          known = false;
        }
        // An unknown tag uses up only its opening brace, so in "{x{b}" the scan still reaches the
        // {b} inside.
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    html += QString(c).toHtmlEscaped();
    ++i;
  }
  return html;
}

void CRenderEngine::DrawHtmlText(QPainter& painter, CPaintManagerUI* manager, const UiRect& rc,
                                 const std::string& text, uint32_t argb, int font, uint32_t style) {
  if (text.empty() || rc.IsEmpty()) return;
  const bool wrap = (style & DT_WORDBREAK) && !(style & DT_SINGLELINE);
  QTextDocument document;
  document.setDocumentMargin(0);
  document.setDefaultFont(manager ? manager->GetFont(font) : QFont());
  QTextOption option;
  // The document aligns text only horizontally; the vertical flags are handled below through top.
  option.setAlignment(static_cast<Qt::Alignment>(QtAlignment(style) & Qt::AlignHorizontal_Mask));
  option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  document.setDefaultTextOption(option);
  const QColor color = Color(argb);
  // Must come before setHtml, because Qt applies a default style sheet only to HTML set after it.
  document.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(color.name(QColor::HexRgb)));
  // Both white-space values keep runs of spaces, which HTML would otherwise fold into one.
  document.setHtml(QStringLiteral("<body style=\"white-space:%1\">%2</body>")
                       .arg(wrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"))
                       .arg(MarkupToRichText(manager, AnsiToQString(text))));
  // The width has to be set before the height is read, since wrapping decides how many lines there
  // are.
  document.setTextWidth(rc.GetWidth());
  const double height = document.size().height();
  double top = rc.top;
  // Text taller than rc starts above it: 30 high in 20 gives top = rc.top - 5, and the clip cuts 5
  // from each end.
  if (style & DT_VCENTER) top = rc.top + (rc.GetHeight() - height) / 2.0;
  else if (style & DT_BOTTOM) top = rc.bottom - height;
  painter.save();
  painter.setClipRect(ToQRect(rc), Qt::IntersectClip);
  // The layout draws from its own origin, so the painter is moved there; the clip is set before
  // that because rc is in the unmoved coordinates.
  painter.translate(rc.left, top);
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, color);
  // The colour names above lost their alpha, so it is applied here as opacity and also fades {c}
  // and {a} spans.
  if (color.alpha() < 255) painter.setOpacity(painter.opacity() * color.alphaF());
  document.documentLayout()->draw(&painter, context);
  painter.restore();
}

}  // namespace toolkit
