#include "platform/qt/Image.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>

namespace kvadron::ui {

namespace {

// Rows the toolkit blends on the calling thread.
constexpr int BlendBandRows = 64;

} // namespace

Image::Image(QWidget* parent, int left, int top, int width, int height) : QWidget(parent) {
    setGeometry(left, top, width, height);
    setFocusPolicy(Qt::NoFocus);
}

Canvas& Image::canvas() {
    if (!Picture) {
        Picture.emplace(width(), height(), White, devicePixelRatioF());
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

const QImage& Image::shownImage(double deviceRatio) {
    const bool sharp = Picture->deviceRatio() == deviceRatio;
    if (ShownStale || sharp != ShownSharp) {
        const QImage& layout = Picture->image();
        const QImage& source = sharp ? Picture->deviceImage() : layout;
        if (Transparent && source.height() > 0 && source.width() > 0) {
            Shown = source.convertToFormat(QImage::Format_ARGB32);
            const QRgb clear = layout.pixel(0, layout.height() - 1) | 0xff000000u;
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
        ShownSharp = sharp;
    }
    return Shown;
}

void Image::paintEvent(QPaintEvent* /*event*/) {
    if (!Picture) {
        return;
    }
    QPainter painter(this);
    const QImage& shown = shownImage(painter.device()->devicePixelRatioF());
    const double scale = shown.devicePixelRatio();
    // The toolkit blends a see-through picture of more rows than a band on threads of its
    // own, and every new thread takes a descriptor for its event loop, which a game short of
    // them cannot get and then dies of. In bands the blending stays on this thread.
    for (int top = 0; top < shown.height(); top += BlendBandRows) {
        const int rows = std::min(BlendBandRows, shown.height() - top);
        painter.drawImage(QRectF(0.0, top / scale, shown.width() / scale, rows / scale), shown,
                          QRectF(0.0, top, shown.width(), rows));
    }
}

} // namespace kvadron::ui
