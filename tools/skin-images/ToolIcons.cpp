#include "ToolIcons.h"

#include "Drawing.h"
#include "Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace skinimages {

namespace {

// An open arc with an arrow head at its end, the shape of "convert" and "refresh".
void DrawCircularArrow(QPainter& painter, QPointF centre, qreal radius, qreal startDegrees,
                       qreal spanDegrees, qreal width, qreal headSize, const QColor& colour) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.drawArc(box, qRound(startDegrees * 16), qRound(spanDegrees * 16));

    const qreal end = qDegreesToRadians(startDegrees + spanDegrees);
    const QPointF tip(centre.x() + radius * qCos(end), centre.y() - radius * qSin(end));
    // Tangent direction of travel along the arc (counter-clockwise for a positive span).
    const qreal sign = spanDegrees > 0 ? 1 : -1;
    const QPointF along(-qSin(end) * sign, -qCos(end) * sign);
    const QPointF outward(qCos(end), -qSin(end));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(Drawing::Triangle(tip + along * headSize, tip + outward * headSize * 0.9,
                                       tip - outward * headSize * 0.9));
}

} // namespace

QImage ToolIcons::Logo() { return LogoAt(73); }

QImage ToolIcons::LogoAt(int size) {
    QImage image = Drawing::Blank(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaled as a drawing, not as pixels, so a 256 px icon is as sharp as the 73 px logo.
    painter.scale(size / 73.0, size / 73.0);

    QLinearGradient fill(0, 2, 0, 71);
    fill.setColorAt(0, QColor(0x3B, 0xB9, 0xF5));
    fill.setColorAt(1, palette::kAccentPressed);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 69, 69), 16, 16);
    painter.fillPath(tile, fill);

    // Two arcs chasing each other around a play triangle: media going round into a new form.
    const QPointF centre(36.5, 36.5);
    DrawCircularArrow(painter, centre, 24, 100, 150, 5.5, 7, Qt::white);
    DrawCircularArrow(painter, centre, 24, 280, 150, 5.5, 7, Qt::white);

    const QPainterPath play = Drawing::Triangle({30, 25}, {49, 36.5}, {30, 48});
    QPainterPathStroker rounder;
    rounder.setWidth(3);
    rounder.setJoinStyle(Qt::RoundJoin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(play.united(rounder.createStroke(play)));
    return image;
}

QImage ToolIcons::NewVersionDot() {
    QImage image = Drawing::Blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF2, 0x4B, 0x4B));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    return image;
}

QImage ToolIcons::ConvertTab() {
    QImage image = Drawing::Blank(24, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A film frame with a swap arrow pair: "turn this video into another".
    painter.setPen(QPen(Qt::white, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(2.8, 3.8, 18.4, 16.4), 2.5, 2.5);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int x : {6, 10, 14, 18}) {
        painter.fillRect(QRect(x - 1, 6, 2, 2), Qt::white);
        painter.fillRect(QRect(x - 1, 16, 2, 2), Qt::white);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kAccent);
    painter.drawPath(Drawing::Triangle({9.5, 9}, {15.5, 12}, {9.5, 15}));
    return image;
}

QImage ToolIcons::SettingTab() {
    QImage image = Drawing::Blank(24, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A gear: eight teeth round a ring, the accent at its hub like the convert tab's.
    const QPointF centre(12, 12);
    QPainterPath gear;
    constexpr int kTeeth = 8;
    for (int tooth = 0; tooth < kTeeth * 2; ++tooth) {
        const double radius = tooth % 2 == 0 ? 9.6 : 7.4;
        for (double edge : {-0.5, 0.5}) {
            const double angle = (tooth + edge) * M_PI / kTeeth;
            const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
            if (gear.elementCount() == 0) gear.moveTo(point);
            else gear.lineTo(point);
        }
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, 3.6, 3.6);
    painter.fillPath(gear.subtracted(hole), Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kAccent);
    painter.drawEllipse(centre, 2.2, 2.2);
    return image;
}

QImage ToolIcons::StepDown() {
    QImage image = Drawing::Blank(12, 12);
    QPainter painter(&image);
    painter.fillRect(QRectF(1.5, 5, 9, 2), palette::kLightText);
    return image;
}

QImage ToolIcons::StepUp() {
    QImage image = Drawing::Blank(12, 12);
    QPainter painter(&image);
    painter.fillRect(QRectF(1.5, 5, 9, 2), palette::kLightText);
    painter.fillRect(QRectF(5, 1.5, 2, 9), palette::kLightText);
    return image;
}

QImage ToolIcons::TabArrow() {
    // A notch in the page colour that joins the selected tab to the page below it.
    QImage image = Drawing::Blank(14, 8);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::Triangle({0, 8}, {7, 1}, {14, 8}), palette::kWindow);
    return image;
}

QImage ToolIcons::CheckUpdate() {
    QImage image = Drawing::Blank(12, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawCircularArrow(painter, QPointF(6, 8.5), 4.2, 70, 290, 1.6, 2.6, palette::kAccent);
    return image;
}

QImage ToolIcons::Search() {
    QImage image = Drawing::Blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette::kStatusText, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(2.3, 2.3, 8.4, 8.4));
    QPen handle(palette::kStatusText, 2.2);
    handle.setCapStyle(Qt::RoundCap);
    painter.setPen(handle);
    painter.drawLine(QPointF(10.2, 10.2), QPointF(13.6, 13.6));
    return image;
}

QImage ToolIcons::EditPencil() {
    QImage image = Drawing::Blank(16, 16);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(8, 8);
    painter.rotate(45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kDarkGlyph);
    painter.drawRect(QRectF(-2.3, -5.5, 4.6, 8.5));   // shaft
    painter.drawPath(Drawing::Triangle({-2.3, 3.8}, {2.3, 3.8}, {0, 7.6}));   // point
    painter.setBrush(palette::kAccent);
    painter.drawRect(QRectF(-2.3, -8, 4.6, 1.8));     // eraser band
    return image;
}

QImage ToolIcons::OpenFolder() {
    QImage image = Drawing::Blank(24, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn for 1:1 use inside 3,3,21,21 so the 18-pixel button shows it unscaled.
    QPainterPath back;
    back.moveTo(4, 7);
    back.lineTo(9, 7);
    back.lineTo(10.5, 8.5);
    back.lineTo(20, 8.5);
    back.lineTo(20, 19);
    back.lineTo(4, 19);
    back.closeSubpath();
    painter.fillPath(back, QColor(0xE0, 0xA8, 0x2E));
    QPainterPath front;
    front.moveTo(4, 19);
    front.lineTo(6.5, 11);
    front.lineTo(21.5, 11);
    front.lineTo(19.5, 19);
    front.closeSubpath();
    painter.fillPath(front, QColor(0xF6, 0xC8, 0x4C));
    return image;
}

QImage ToolIcons::ConvertArrow() {
    QImage image = Drawing::Blank(43, 24);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Three fading dashes lead into a solid head: the direction of the conversion.
    const int alphas[] = {90, 160, 255};
    int x = 2;
    for (int alpha : alphas) {
        QColor dash = palette::kAccent;
        dash.setAlpha(alpha);
        painter.fillRect(QRect(x, 11, 6, 3), dash);
        x += 8;
    }
    painter.fillRect(QRect(x, 11, 8, 3), palette::kAccent);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Drawing::Triangle({32, 4.5}, {41, 12.5}, {32, 20.5}), palette::kAccent);
    return image;
}

QImage ToolIcons::AudioPreview() {
    // The preview box of a sound-only file: a note over a row of level bars, so the row
    // says "audio" at a glance instead of showing an empty black frame.
    QImage image = Drawing::Blank(136, 90);
    image.fill(QColor(0x1E, 0x24, 0x2B));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kAccent);
    // Two note heads joined by a beam.
    painter.drawEllipse(QRectF(50, 44, 14, 11));
    painter.drawEllipse(QRectF(74, 40, 14, 11));
    painter.drawRect(QRectF(61, 20, 3, 30));
    painter.drawRect(QRectF(85, 16, 3, 30));
    QPainterPath beam;
    beam.moveTo(61, 20);
    beam.lineTo(88, 14);
    beam.lineTo(88, 21);
    beam.lineTo(61, 27);
    beam.closeSubpath();
    painter.drawPath(beam);
    // Level bars along the bottom.
    painter.setBrush(palette::kStatusText);
    const int heights[] = {4, 8, 12, 7, 10, 14, 9, 5, 11, 6, 13, 8, 4};
    for (int i = 0; i < 13; ++i)
        painter.drawRoundedRect(QRectF(30 + i * 6.0, 80 - heights[i], 3, heights[i]), 1.5, 1.5);
    return image;
}

} // namespace skinimages
