#include "platform/qt/Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <algorithm>

namespace kvadron::ui {

namespace {

QRgb toRgb(Colour colour) {
    return qRgb(colour.Red, colour.Green, colour.Blue);
}

} // namespace

Canvas::Canvas(int width, int height, Colour fill) : Image(width, height, QImage::Format_RGB32) {
    Image.fill(toRgb(fill));
}

Canvas::Canvas(QImage image) : Image(image.convertToFormat(QImage::Format_RGB32)) {}

void Canvas::copyRect(const Rect& destination, const Canvas& source, const Rect& sourceRect) {
    const int destWidth = destination.width();
    const int destHeight = destination.height();
    if (destWidth <= 0 || destHeight <= 0) {
        return;
    }
    for (int dy = 0; dy < destHeight; ++dy) {
        const int y = destination.Top + dy;
        const int sy = sourceRect.Top + dy * sourceRect.height() / destHeight;
        if (y < 0 || y >= height() || sy < 0 || sy >= source.height()) {
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(source.Image.constScanLine(sy));
        auto* to = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int dx = 0; dx < destWidth; ++dx) {
            const int x = destination.Left + dx;
            const int sx = sourceRect.Left + dx * sourceRect.width() / destWidth;
            if (x < 0 || x >= width() || sx < 0 || sx >= source.width()) {
                continue;
            }
            to[x] = from[sx];
        }
    }
    changed();
}

Colour Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return White;
    }
    const QRgb rgb = Image.pixel(x, y);
    return Colour{static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                  static_cast<std::uint8_t>(qBlue(rgb))};
}

void Canvas::setPixel(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return;
    }
    Image.setPixel(x, y, toRgb(colour));
    changed();
}

void Canvas::fillRect(const Rect& area, Colour colour) {
    const QRect clipped =
        QRect(area.Left, area.Top, area.width(), area.height()).intersected(Image.rect());
    if (clipped.isEmpty()) {
        return;
    }
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        std::fill(line + clipped.left(), line + clipped.right() + 1, toRgb(colour));
    }
    changed();
}

void Canvas::textOut(int x, int y, const std::string& text) {
    const QString qtext = QString::fromStdString(text);
    const QFont qfont = toQFont(CurrentFont, false);
    const QFontMetrics metrics(qfont);
    // The text cell is as tall as the Windows fonts the windows were laid out for (character
    // height plus one pixel), not as the taller line of the DejaVu stand-ins: otherwise the
    // white box of a line drawn 16 pixels lower would cut the descenders of the line above.
    const int cellHeight = CurrentFont.Height + 1;
    const int baseline = CurrentFont.Height * 4 / 5;
    {
        QPainter painter(&Image);
        painter.setFont(qfont);
        painter.fillRect(x, y, metrics.horizontalAdvance(qtext), cellHeight, Qt::white);
        painter.setPen(
            QColor(CurrentFont.Color.Red, CurrentFont.Color.Green, CurrentFont.Color.Blue));
        painter.drawText(x, y + baseline, qtext);
    }
    changed();
}

void Canvas::changed() {
    if (OnChange) {
        OnChange();
    }
}

} // namespace kvadron::ui
