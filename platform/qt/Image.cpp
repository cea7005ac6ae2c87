#include "platform/qt/Image.h"

#include <QPainter>

namespace kvadron::ui {

Image::Image(QWidget* parent, int left, int top, int width, int height) : QWidget(parent) {
    setGeometry(left, top, width, height);
    setFocusPolicy(Qt::NoFocus);
}

Canvas& Image::canvas() {
    if (!Picture) {
        Picture.emplace(width(), height(), White);
        Picture->setOnChange([this] {
            ShownStale = true;
            update();
        });
    }
    return *Picture;
}

void Image::setTransparent(bool transparent) {
    Transparent = transparent;
    ShownStale = true;
    update();
}

const QImage& Image::shownImage() {
    if (ShownStale) {
        const QImage& source = Picture->image();
        if (Transparent && source.height() > 0 && source.width() > 0) {
            Shown = source.convertToFormat(QImage::Format_ARGB32);
            const QRgb clear = source.pixel(0, source.height() - 1) | 0xff000000u;
            for (int y = 0; y < Shown.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(Shown.scanLine(y));
                for (int x = 0; x < Shown.width(); ++x) {
                    if ((line[x] | 0xff000000u) == clear) {
                        line[x] = 0;
                    }
                }
            }
        } else {
            Shown = source;
        }
        ShownStale = false;
    }
    return Shown;
}

void Image::paintEvent(QPaintEvent* /*event*/) {
    if (!Picture) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, shownImage());
}

} // namespace kvadron::ui
