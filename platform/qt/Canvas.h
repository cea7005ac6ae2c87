#pragma once

#include "platform/qt/Font.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Rect.h"

#include <QImage>
#include <functional>
#include <string>

namespace kvadron::ui {

// A drawing surface of fixed size: rectangle copies with stretching, pixel reads, and text in
// a font on an opaque white background.
class Canvas {
public:
    Canvas(int width, int height, Colour fill = White);
    explicit Canvas(QImage image);

    int width() const { return Image.width(); }
    int height() const { return Image.height(); }

    // Copies the source rectangle of another canvas onto the destination rectangle, stretching
    // or shrinking by nearest pixel, as a plain copy (no blending). Pixels outside either
    // canvas are skipped.
    void copyRect(const Rect& destination, const Canvas& source, const Rect& sourceRect);

    // Colour of one pixel; White outside the canvas.
    Colour pixel(int x, int y) const;
    void setPixel(int x, int y, Colour colour);
    // Fills the rectangle, clipped to the canvas, with one colour.
    void fillRect(const Rect& area, Colour colour);

    Font& font() { return CurrentFont; }
    const Font& font() const { return CurrentFont; }
    // Draws UTF-8 text with its top-left corner at (x, y), on a white opaque background.
    void textOut(int x, int y, const std::string& text);

    const QImage& image() const { return Image; }
    // Called after every change, so that whoever shows the canvas can repaint it.
    void setOnChange(std::function<void()> onChange) { OnChange = std::move(onChange); }

private:
    void changed();

    QImage Image;
    Font CurrentFont;
    std::function<void()> OnChange;
};

} // namespace kvadron::ui
