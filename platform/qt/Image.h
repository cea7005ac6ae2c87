#pragma once

#include "platform/qt/Canvas.h"

#include <QImage>
#include <QWidget>
#include <optional>

namespace kvadron::ui {

// An image control: shows a picture of its own size, unstretched, from its top-left corner.
// The picture is made white the first time the canvas is drawn on, for the device pixel ratio
// of the screen the control is on then, and shown at that screen's resolution; until then
// nothing is shown. A transparent image leaves out every pixel of the colour of its
// bottom-left pixel.
class Image : public QWidget {
public:
    Image(QWidget* parent, int left, int top, int width, int height);

    Canvas& canvas();
    bool hasPicture() const { return Picture.has_value(); }
    const Canvas* picture() const { return Picture ? &*Picture : nullptr; }

    bool transparent() const { return Transparent; }
    void setTransparent(bool transparent);

    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The picture as it is painted onto a device of that ratio: the canvas's own at its
    // screen's resolution, else the layout's pixels, which the toolkit then stretches.
    const QImage& shownImage(double deviceRatio);

    std::optional<Canvas> Picture;
    bool Transparent = false;
    QImage Shown;
    bool ShownStale = true;
    bool ShownSharp = false;
};

} // namespace kvadron::ui
