#pragma once
// Drawing primitives of the toolkit on a QPainter: colours, borders, nine-grid images and
// text with the paint manager's fonts. Coordinates are layout pixels; the painter's device
// may have more pixels per layout pixel (a high-density screen), and lines and images are
// placed on that device's own pixel grid.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string>

#include "ui/toolkit/ImageString.h"
#include "ui/toolkit/UIDefines.h"

namespace toolkit {

class CPaintManagerUI;

class CRenderEngine {
 public:
  static QColor Color(uint32_t argb);
  static void DrawColor(QPainter& painter, const UiRect& rc, uint32_t argb);
  static void DrawRoundColor(QPainter& painter, const UiRect& rc, int cx, int cy, uint32_t argb);
  // A square border of size layout pixels is solid and lies on whole device pixels
  // (size × ratio of them, at least one); a hairline is one device pixel at every ratio.
  static void DrawBorder(QPainter& painter, const UiRect& rc, int size, uint32_t argb, UiSize round,
                         bool hairline = false);
  // A rule one layout pixel thin (rc 1 wide or 1 high) as one device pixel, on the grid.
  static void DrawHairlineRule(QPainter& painter, const UiRect& rc, uint32_t argb);
  // Device pixels per layout pixel of what the painter draws on.
  static double DeviceRatio(const QPainter& painter);

  // Draws the source part of an image into dest; with a corner the edges keep their size
  // (a nine-grid) and only the middle parts stretch. source and corner are layout pixels;
  // the image holds imageScale pixels per layout pixel.
  static void DrawImage(QPainter& painter, const QImage& image, const UiRect& dest,
                        const UiRect& source, const UiRect& corner, int fade = 255,
                        bool hole = false, bool xtiled = false, bool ytiled = false,
                        double imageScale = 1.0);
  // Draws an image string for a control occupying item. False when the image cannot be
  // had (nothing is drawn then).
  static bool DrawImageString(QPainter& painter, CPaintManagerUI* manager, const UiRect& item,
                              const std::string& imageString);

  // Text in the ANSI code page with DT_* style; font is an index of the manager's font list.
  static void DrawText(QPainter& painter, CPaintManagerUI* manager, const UiRect& rc,
                       const std::string& text, uint32_t argb, int font, uint32_t style);
  // The same with the inline markup ({b}, {i}, {u}, {c #...}, {f N}, {a}, {n}).
  static void DrawHtmlText(QPainter& painter, CPaintManagerUI* manager, const UiRect& rc,
                           const std::string& text, uint32_t argb, int font, uint32_t style);
  // Converts the inline markup into the rich-text form Qt draws.
  static QString MarkupToRichText(CPaintManagerUI* manager, const QString& markup);
};

}  // namespace toolkit
