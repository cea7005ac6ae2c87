#pragma once

#include "platform/qt/Canvas.h"

#include <QImage>
#include <QWidget>
#include <optional>

namespace kvadron::ui {

// An image control: shows a picture of its own size, unstretched, from its top-left corner.
// The picture is made white the first time the canvas is drawn on; until then nothing is
// shown. A transparent image leaves out every pixel of the colour of its bottom-left pixel.
class Image : public QWidget {
public:
    Image(QWidget* parent, int left, int top, int width, int height);

    Canvas& canvas();
    bool hasPicture() const { return Picture_.has_value(); }
    const Canvas* picture() const { return Picture_ ? &*Picture_ : nullptr; }

    bool transparent() const { return Transparent_; }
    void setTransparent(bool transparent);

    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& shownImage();

    std::optional<Canvas> Picture_;
    bool Transparent_ = false;
    QImage Shown_;
    bool ShownStale_ = true;
};

} // namespace kvadron::ui
