#include "platform/qt/Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>

namespace kvadron::ui {

namespace {

QRgb toRgb(Colour colour) {
    return qRgb(colour.Red, colour.Green, colour.Blue);
}

int toDevicePixel(int coordinate, double ratio) {
    return static_cast<int>(std::lrint(coordinate * ratio));
}

void fillPixels(QImage& picture, const QRect& area, QRgb colour) {
    const QRect clipped = area.intersected(picture.rect());
    if (clipped.isEmpty()) {
        return;
    }
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::fill(line + clipped.left(), line + clipped.right() + 1, colour);
    }
}

// Which of the `length` pixels along one side of a copied rectangle the device pixel `at` of
// the `deviceLength` there shows. The first and last keep one device pixel each: they are a
// tile's edge lines, which make the well's grid, and a line drawn at the screen's resolution
// is one device pixel thin. The pixels between share the rest, each device pixel showing the
// one under its middle, so that a one-pixel line there is equally wide in every cell.
int layoutPixelAt(int at, int deviceLength, int length) {
    if (deviceLength <= length || length < 3) {
        return at * length / deviceLength;
    }
    if (at == 0) {
        return 0;
    }
    if (at == deviceLength - 1) {
        return length - 1;
    }
    const int inner = length - 2;
    const int innerDevice = deviceLength - 2;
    return 1 + (2 * (at - 1) + 1) * inner / (2 * innerDevice);
}

// The copy of Canvas::copyRect onto a picture of `ratio` device pixels to a layout pixel; at
// ratio 1 each destination pixel shows the source pixel that the stretching puts there.
void copyPixels(QImage& target, double ratio, const Rect& destination, const QImage& source,
                const Rect& sourceRect) {
    const int destWidth = destination.width();
    const int destHeight = destination.height();
    if (destWidth <= 0 || destHeight <= 0) {
        return;
    }
    const int left = toDevicePixel(destination.Left, ratio);
    const int top = toDevicePixel(destination.Top, ratio);
    const int columns = toDevicePixel(destination.Right, ratio) - left;
    const int rows = toDevicePixel(destination.Bottom, ratio) - top;
    for (int row = 0; row < rows; ++row) {
        const int y = top + row;
        const int sy = sourceRect.Top +
                       layoutPixelAt(row, rows, destHeight) * sourceRect.height() / destHeight;
        if (y < 0 || y >= target.height() || sy < 0 || sy >= source.height()) {
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int column = 0; column < columns; ++column) {
            const int x = left + column;
            const int sx = sourceRect.Left + layoutPixelAt(column, columns, destWidth) *
                                                 sourceRect.width() / destWidth;
            if (x < 0 || x >= target.width() || sx < 0 || sx >= source.width()) {
                continue;
            }
            to[x] = from[sx];
        }
    }
}

} // namespace

Canvas::Canvas(int width, int height, Colour fill, double deviceRatio)
    : Image(width, height, QImage::Format_RGB32), Ratio(deviceRatio > 0.0 ? deviceRatio : 1.0) {
    Image.fill(toRgb(fill));
    if (Ratio != 1.0) {
        Sharp = QImage(toDevice(width), toDevice(height), QImage::Format_RGB32);
        Sharp.setDevicePixelRatio(Ratio);
        Sharp.fill(toRgb(fill));
    }
}

Canvas::Canvas(QImage image) : Image(image.convertToFormat(QImage::Format_RGB32)) {}

int Canvas::toDevice(int coordinate) const {
    return toDevicePixel(coordinate, Ratio);
}

void Canvas::copyRect(const Rect& destination, const Canvas& source, const Rect& sourceRect) {
    if (destination.width() <= 0 || destination.height() <= 0) {
        return;
    }
    copyPixels(Image, 1.0, destination, source.Image, sourceRect);
    if (!Sharp.isNull()) {
        copyPixels(Sharp, Ratio, destination, source.Image, sourceRect);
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
    fillBoth(Rect{x, y, x + 1, y + 1}, colour);
    changed();
}

void Canvas::fillRect(const Rect& area, Colour colour) {
    if (QRect(area.Left, area.Top, area.width(), area.height())
            .intersected(Image.rect())
            .isEmpty()) {
        return;
    }
    fillBoth(area, colour);
    changed();
}

void Canvas::fillBoth(const Rect& area, Colour colour) {
    fillPixels(Image, QRect(area.Left, area.Top, area.width(), area.height()), toRgb(colour));
    if (!Sharp.isNull()) {
        const int left = toDevice(area.Left);
        const int top = toDevice(area.Top);
        fillPixels(Sharp,
                   QRect(left, top, toDevice(area.Right) - left, toDevice(area.Bottom) - top),
                   toRgb(colour));
    }
}

void Canvas::textOut(int x, int y, const std::string& text) {
    const QString letters = QString::fromStdString(text);
    // Unsmoothed, the letters keep exactly the font's colour on exactly white, by which a
    // see-through image tells them from what it leaves out.
    const QFont qfont = toQFont(CurrentFont, false);
    const QFontMetrics metrics(qfont);
    // The background is as tall as the Windows fonts the windows were laid out for (character
    // height plus one pixel), not as the taller line of the DejaVu stand-ins, so that lines that
    // far apart, drawn from the bottom up, keep all of each other's letters.
    fillBoth(Rect{x, y, x + metrics.horizontalAdvance(letters), y + CurrentFont.Height + 1}, White);
    const QPointF baseline(x, y + metrics.ascent());
    const QColor ink(CurrentFont.Color.Red, CurrentFont.Color.Green, CurrentFont.Color.Blue);
    for (QImage* picture : {&Image, &Sharp}) {
        if (picture->isNull()) {
            continue;
        }
        QPainter painter(picture);
        painter.setFont(qfont);
        painter.setPen(ink);
        painter.drawText(baseline, letters);
    }
    changed();
}

// The listener is optional, and calling an empty std::function would throw.
void Canvas::changed() {
    if (OnChange) {
        OnChange();
    }
}

} // namespace kvadron::ui
