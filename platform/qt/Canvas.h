#pragma once

#include "platform/qt/Font.h"
#include "platform/ui/Colour.h"
#include "platform/ui/Rect.h"

#include <QImage>
#include <functional>
#include <string>

namespace kvadron::ui {

// A drawing surface of fixed size: rectangle copies with stretching, pixel reads, and text in
// a font on an opaque white background. Sizes, places and pixel reads are in the pixels the
// windows were laid out in. A canvas for a screen with more device pixels to each of those
// also draws everything once more at the screen's resolution, which is what that screen shows:
// a picture drawn small and blown up looks blocky, and uneven at ratios such as 1.5.
class Canvas {
public:
    Canvas(int width, int height, Colour fill = White, double deviceRatio = 1.0);
    explicit Canvas(QImage image);

    int width() const { return Image.width(); }
    int height() const { return Image.height(); }

    // Copies the source rectangle of another canvas onto the destination rectangle, stretching
    // or shrinking by nearest pixel, as a plain copy (no blending). Pixels outside either
    // canvas are skipped. At the screen's resolution the destination's first and last rows
    // and columns (the edge lines of a tile) are one device pixel thin, as lines drawn there
    // are, and the rows and columns between them share the rest.
    void copyRect(const Rect& destination, const Canvas& source, const Rect& sourceRect);

    // Colour of one pixel; White outside the canvas.
    Colour pixel(int x, int y) const;
    void setPixel(int x, int y, Colour colour);
    // Fills the rectangle, clipped to the canvas, with one colour.
    void fillRect(const Rect& area, Colour colour);

    Font& font() { return CurrentFont; }
    const Font& font() const { return CurrentFont; }
    // Draws UTF-8 text with the top of its line at y and its left at x, on a white opaque
    // background one character height and a pixel tall. The baseline lies the font's ascent
    // below y, so that the accents over capitals (Ё, Й) stay below y; the descenders of the
    // taller stand-in fonts reach a pixel or two below the background.
    void textOut(int x, int y, const std::string& text);

    const QImage& image() const { return Image; }
    // Device pixels to a pixel of the layout: 1 unless made for another screen.
    double deviceRatio() const { return Ratio; }
    // The picture at the screen's resolution, with that device pixel ratio; image() at 1.
    const QImage& deviceImage() const { return Ratio == 1.0 ? Image : Sharp; }
    // Called after every change, so that whoever shows the canvas can repaint it.
    void setOnChange(std::function<void()> onChange) { OnChange = std::move(onChange); }

private:
    // The device pixel where a layout coordinate falls.
    int toDevice(int coordinate) const;
    // Fills the area on the layout's picture and on the screen's.
    void fillBoth(const Rect& area, Colour colour);
    void changed();

    QImage Image;
    double Ratio = 1.0;
    // The picture at the screen's resolution; empty at ratio 1.
    QImage Sharp;
    Font CurrentFont;
    std::function<void()> OnChange;
};

} // namespace kvadron::ui
