/*
 * Draws the pictures for menus, dividers, check boxes, list headers, the combo button and the
 * scroll bar. Apart from the two rules, each starts from Drawing::Blank and is laid out in logical
 * pixels, so one set of coordinates serves every pixel ratio. The menu background is computed
 * pixel by pixel for its shadow, while the others are filled or painted. Pictures with several
 * states are sheets of equal cells whose positions follow from the loop index.
 */
#include "ChromeImages.h"

#include "Drawing.h"
#include "Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace skinimages {

namespace {

// Signed distance from a point to a rounded rectangle: negative inside.
double RoundedRectDistance(double x, double y, const QRectF& rect, double radius) {
    // Shrinking the half sizes by the radius leaves an inner box; the distance to that box less
    // the radius is the distance to the rounded outline. With radius 0 it is a plain rectangle.
    const double halfWidth = rect.width() / 2 - radius;
    const double halfHeight = rect.height() / 2 - radius;
    const double dx = std::abs(x - rect.center().x()) - halfWidth;
    const double dy = std::abs(y - rect.center().y()) - halfHeight;
    // Only one of the two parts is ever non-zero: outside holds the distance beyond a side or
    // corner, inside the negative depth to the nearest side.
    const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
    const double inside = std::min(std::max(dx, dy), 0.0);
    return outside + inside - radius;
}

QRgb Premultiplied(const QColor& colour, double alpha) {
    // Rounded and clamped because qRgba keeps only the low eight bits of alpha, so 256 would wrap
    // to 0.
    const int a = std::clamp(static_cast<int>(std::lround(alpha * 255)), 0, 255);
    return qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), a));
}

void DrawChevron(QPainter& painter, QRect cell, bool up, const QColor& colour) {
    // The conversion to QRectF matters: a 16 by 16 cell at the origin has its centre at (8, 8),
    // while QRect::center() would give (7, 7).
    const QPointF centre = QRectF(cell).center();
    // y grows downwards. In that cell an up chevron runs from (4.5, 9.75) to its tip at (8, 6.25)
    // and back down to (11.5, 9.75).
    const qreal direction = up ? -1 : 1;
    QPainterPath chevron;
    chevron.moveTo(centre.x() - 3.5, centre.y() - 1.75 * direction);
    chevron.lineTo(centre.x(), centre.y() + 1.75 * direction);
    chevron.lineTo(centre.x() + 3.5, centre.y() - 1.75 * direction);
    Drawing::StrokeRounded(painter, chevron, colour, 1.6);
}

} // namespace

QImage ChromeImages::MenuBackground() {
    constexpr int kWidth = 50;
    constexpr int kHeight = 30;
    constexpr double kShadowAlpha = 0.30;
    // The face is a sharp white rectangle: its rows and columns are the parts a nine-grid
    // stretches, so they must be uniform. The window's own round corner shapes the menu.
    const QRectF face(kShadowRing, kShadowRing, kWidth - 2 * kShadowRing, kHeight - 2 * kShadowRing);

    QImage image = Drawing::Blank(kWidth, kHeight);
    // Each device pixel is shaded for its own centre, so a dense file has a finer fade.
    const double ratio = Drawing::PixelRatio();
    for (int y = 0; y < image.height(); ++y) {
        // Pixels are written straight into the scan line, without QPainter, so the values must
        // already be premultiplied as the image format demands.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Distance from the face, so the shadow's outer corners come out rounded.
            const double distance = RoundedRectDistance((x + 0.5) / ratio, (y + 0.5) / ratio, face, 0);
            // The face spans 8 to 42 across and 8 to 22 down. Pixel centres never fall on its
            // edge, so each pixel is either plain white or shadow.
            if (distance < 0) {
                line[x] = qRgba(255, 255, 255, 255);
                continue;
            }
            // Black whose opacity fades quadratically to nothing at the image edge.
            const double fade = std::clamp(1.0 - distance / kShadowRing, 0.0, 1.0);
            // Next to the middle of a side the distance is 0.5 at ratio 1: fade is 0.9375 and
            // alpha about 0.264, stored as 67. The corner pixel is about 10.6 away, beyond the
            // ring of 8, and stays clear.
            line[x] = Premultiplied(Qt::black, kShadowAlpha * fade * fade);
        }
    }
    return image;
}

QImage ChromeImages::HorizontalRule() {
    const int ratio = Drawing::PixelRatio();
    // Sized directly in device pixels: at ratio 2 the rule is 80 by 2. RGB32 has no alpha, which
    // keeps the line opaque.
    QImage image(40 * ratio, ratio, QImage::Format_RGB32);
    image.fill(palette::kSeparator);
    return image;
}

QImage ChromeImages::VerticalRule() {
    const int ratio = Drawing::PixelRatio();
    QImage image(ratio, 40 * ratio, QImage::Format_RGB32);
    image.fill(palette::kSeparator);
    return image;
}

QImage ChromeImages::CheckBox(bool checked) {
    QImage image = Drawing::Blank(15, 15);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so the half-pixel inset makes the straight sides
    // cover whole pixels, from 0 to 1 and from 14 to 15.
    const QRectF box(0.5, 0.5, 14, 14);
    if (!checked) {
        painter.setPen(QPen(palette::kControlBorder, 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box, 2.5, 2.5);
        return image;
    }
    painter.setPen(QPen(palette::kAccentPressed, 1));
    painter.setBrush(palette::kAccent);
    painter.drawRoundedRect(box, 2.5, 2.5);
    QPainterPath tick;
    tick.moveTo(3.6, 7.6);
    tick.lineTo(6.3, 10.3);
    tick.lineTo(11.4, 4.8);
    Drawing::StrokeRounded(painter, tick, Qt::white, 1.9);
    return image;
}

QImage ChromeImages::ListHeader() {
    QImage image = Drawing::Blank(8, 24);
    QPainter painter(&image);
    // The gradient covers the upper 23 rows; the last row is left for the darker line that closes
    // the header.
    QLinearGradient fill(0, 0, 0, 23);
    fill.setColorAt(0, QColor(0x52, 0x5F, 0x70));
    fill.setColorAt(1, palette::kBar);
    painter.fillRect(QRect(0, 0, 8, 23), fill);
    painter.fillRect(QRect(0, 23, 8, 1), QColor(0x39, 0x43, 0x50));
    return image;
}

QImage ChromeImages::ComboStates() {
    QImage image = Drawing::Blank(100, 66);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    struct Look {
        QColor face;
        QColor border;
        QColor arrow;
    };
    const Look looks[] = {
        {palette::kBar, QColor(0x5E, 0x6C, 0x7D), palette::kLightText},
        {QColor(0x4F, 0x5C, 0x6D), palette::kAccent, Qt::white},
        {QColor(0x3C, 0x47, 0x55), palette::kAccentPressed, Qt::white},
    };
    for (int state = 0; state < 3; ++state) {
        const Look& look = looks[state];
        // Each state is 22 high, and three make up the 66 of the sheet. State 1 starts at 22 and
        // its border is centred on 22.5 and 43.5.
        const int top = state * 22;
        painter.setPen(QPen(look.border, 1));
        painter.setBrush(look.face);
        painter.drawRoundedRect(QRectF(0.5, top + 0.5, 99, 21), 2, 2);
        // The drop part keeps to the rightmost 20 pixels, the fixed edge of every state.
        painter.setRenderHint(QPainter::Antialiasing, false);
        QColor divider = look.border;
        divider.setAlpha(150);
        // Drawn without smoothing so that it fills exactly column 80. Its alpha of 150 lets the
        // face show through the border colour.
        painter.fillRect(QRect(80, top + 4, 1, 14), divider);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The border pen is still set here and would outline the arrow; the next state sets its
        // own pen again.
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.arrow);
        painter.drawPath(Drawing::Triangle({86.0, top + 9.0}, {94.0, top + 9.0}, {90.0, top + 13.5}));
    }
    return image;
}

QImage ChromeImages::VerticalScrollBar() {
    // Columns: normal, hot, pressed. Rows: up arrow, down arrow, thumb, track.
    QImage image = Drawing::Blank(48, 64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor looks[] = {QColor(0x8D, 0x9A, 0xA8), palette::kAccent, palette::kAccentPressed};
    for (int column = 0; column < 3; ++column) {
        // Cells are 16 wide and 16 high, so the pressed look starts at 32 and the rows at 0, 16,
        // 32 and 48.
        const int left = column * 16;
        DrawChevron(painter, QRect(left, 0, 16, 16), true, looks[column]);
        DrawChevron(painter, QRect(left, 16, 16, 16), false, looks[column]);
        QColor thumb = looks[column];
        // Only the normal thumb is translucent; the chevrons of that column keep the full colour.
        if (column == 0)
            thumb.setAlpha(200);
        // DrawChevron leaves its round pen and an empty brush on the painter, so both must be set
        // anew before the thumb is filled.
        painter.setPen(Qt::NoPen);
        painter.setBrush(thumb);
        // The thumb leaves one pixel free above and below in its cell, and a radius of half its
        // width gives it round ends. The track below fills its cell's full height and looks the
        // same in every column.
        painter.drawRoundedRect(QRectF(left + 5, 33, 6, 14), 3, 3);
        painter.setBrush(QColor(0x80, 0x8C, 0x99, 40));
        painter.drawRect(QRectF(left + 5, 48, 6, 16));
    }
    return image;
}

} // namespace skinimages
