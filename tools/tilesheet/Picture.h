#pragma once

#include <cstdint>
#include <vector>

namespace kvadron::tilesheet {

struct Rgb {
    std::uint8_t Red = 0, Green = 0, Blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A plain true-colour picture, (0, 0) at the top left.
class Picture {
public:
    Picture(int width, int height, Rgb fill = {})
        : Width(width), Height(height),
          Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    int width() const { return Width; }
    int height() const { return Height; }
    Rgb& at(int x, int y) { return Pixels[index(x, y)]; }
    const Rgb& at(int x, int y) const { return Pixels[index(x, y)]; }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
               static_cast<std::size_t>(x);
    }

    int Width;
    int Height;
    std::vector<Rgb> Pixels;
};

// A rectangle on the sheet, right and bottom exclusive.
struct Rect {
    int Left, Top, Right, Bottom;
};

} // namespace kvadron::tilesheet
