#include "platform/qt/Image.h"

#include <QPainter>

namespace kvadron::ui {

Image::Image(QWidget* parent, int left, int top, int width, int height) : QWidget(parent) {
    setGeometry(left, top, width, height);
    setFocusPolicy(Qt::NoFocus);
}

Canvas& Image::canvas() {
    if (!Picture_) {
        Picture_.emplace(width(), height(), White);
        Picture_->setOnChange([this] {
            ShownStale_ = true;
            update();
        });
    }
    return *Picture_;
}

void Image::setTransparent(bool transparent) {
    Transparent_ = transparent;
    ShownStale_ = true;
    update();
}

const QImage& Image::shownImage() {
    if (ShownStale_) {
        const QImage& source = Picture_->image();
        if (Transparent_ && source.height() > 0 && source.width() > 0) {
            Shown_ = source.convertToFormat(QImage::Format_ARGB32);
            const QRgb clear = source.pixel(0, source.height() - 1) | 0xff000000u;
            for (int y = 0; y < Shown_.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(Shown_.scanLine(y));
                for (int x = 0; x < Shown_.width(); ++x) {
                    if ((line[x] | 0xff000000u) == clear) {
                        line[x] = 0;
                    }
                }
            }
        } else {
            Shown_ = source;
        }
        ShownStale_ = false;
    }
    return Shown_;
}

void Image::paintEvent(QPaintEvent* /*event*/) {
    if (!Picture_) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, shownImage());
}

} // namespace kvadron::ui
