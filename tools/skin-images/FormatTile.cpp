#include "FormatTile.h"

#include "Drawing.h"
#include "TextFit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skinimages {

namespace {

struct Shades {
    QColor top;
    QColor bottom;
};

Shades ShadesOf(FormatTile::Family family) {
    switch (family) {
    case FormatTile::Family::Video:
        return {QColor(0x2C, 0xAC, 0xEE), QColor(0x14, 0x7B, 0xC0)};
    case FormatTile::Family::Audio:
        return {QColor(0x3C, 0xC4, 0x8C), QColor(0x1F, 0x94, 0x62)};
    case FormatTile::Family::Device:
        break;
    }
    return {QColor(0x7A, 0x86, 0x94), QColor(0x55, 0x60, 0x6D)};
}

} // namespace

QImage FormatTile::Draw(Family family, const QString& label) {
    QImage image = Drawing::Blank(kSize, kSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const Shades shades = ShadesOf(family);
    QLinearGradient fill(0, 1, 0, kSize - 1);
    fill.setColorAt(0, shades.top);
    fill.setColorAt(1, shades.bottom);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1, 1, kSize - 2, kSize - 2), 5, 5);
    painter.fillPath(tile, fill);

    switch (family) {
    case Family::Video:
        DrawFilmEdges(painter);
        break;
    case Family::Audio:
        DrawWaveform(painter);
        break;
    case Family::Device:
        DrawPhoneBezel(painter);
        break;
    }

    // A name written on two lines ("Sam\nsung") is one too long for a single line even
    // when narrowed: each line is centred, both at the size the longer one fits.
    const QStringList lines = label.split(QLatin1Char('\n'));
    if (lines.size() > 1) {
        DrawLines(painter, lines, QRect(3, 5, kSize - 6, 20));
        return image;
    }

    // The name sits on the tile's optical centre; audio tiles leave room for the wave below.
    // The box keeps a pixel clear of the outline on either side, so no letter sits on it.
    const QRect textBox = family == Family::Audio ? QRect(2, 5, kSize - 4, 16)
                                                  : QRect(2, 8, kSize - 4, 16);
    const QFont font = TextFit::Fit(label, textBox.width(), 12, 9, true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // A name still too wide at the smallest size is narrowed rather than shrunk further:
    // nine-pixel letters squeezed a little read better than seven-pixel ones.
    const qreal advance = QFontMetricsF(font).horizontalAdvance(label);
    if (advance > textBox.width()) {
        const qreal squeeze = textBox.width() / advance;
        painter.translate(textBox.center().x() + 0.5, 0);
        painter.scale(squeeze, 1);
        painter.translate(-(textBox.center().x() + 0.5), 0);
        painter.drawText(QRectF(textBox.center().x() + 0.5 - advance / 2, textBox.top(), advance,
                                textBox.height()),
                         Qt::AlignCenter, label);
    } else {
        painter.drawText(textBox, Qt::AlignCenter, label);
    }
    return image;
}

void FormatTile::DrawLines(QPainter& painter, const QStringList& lines, const QRect& box) {
    QString longest;
    for (const QString& line : lines) {
        if (line.size() > longest.size())
            longest = line;
    }
    const QFont font = TextFit::Fit(longest, box.width(), 11, 8, true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const int lineHeight = box.height() / static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRect(box.left(), box.top() + i * lineHeight, box.width(), lineHeight),
                         Qt::AlignCenter, lines[i]);
    }
}

void FormatTile::DrawFilmEdges(QPainter& painter) {
    // Sprocket holes along the top and bottom edge read as a strip of film.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor hole(255, 255, 255, 150);
    for (int x = 5; x + 2 <= 28; x += 5) {
        painter.fillRect(QRect(x, 3, 3, 2), hole);
        painter.fillRect(QRect(x, 27, 3, 2), hole);
    }
    painter.restore();
}

void FormatTile::DrawWaveform(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor bar(255, 255, 255, 170);
    const int heights[] = {2, 4, 6, 3, 5, 7, 4, 2, 5, 3};
    int x = 6;
    for (int height : heights) {
        painter.fillRect(QRect(x, 27 - height, 1, height), bar);
        x += 2;
    }
    painter.restore();
}

void FormatTile::DrawPhoneBezel(QPainter& painter) {
    // A speaker slot and a home bar hint at a phone, without any maker's shape.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(13, 4, 6, 1), QColor(255, 255, 255, 120));
    painter.fillRect(QRect(12, 26, 8, 2), QColor(255, 255, 255, 170));
    painter.restore();
}

} // namespace skinimages
