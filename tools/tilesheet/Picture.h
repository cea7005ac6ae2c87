#pragma once

#include <cstdint>
#include <vector>

namespace kvadron::tilesheet {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A plain true-colour picture, (0, 0) at the top left.
class Picture {
public:
    Picture(int width, int height, Rgb fill = {})
        : width_(width), height_(height),
          pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb& at(int x, int y) { return pixels_[index(x, y)]; }
    const Rgb& at(int x, int y) const { return pixels_[index(x, y)]; }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

// A rectangle on the sheet, right and bottom exclusive.
struct Rect {
    int left, top, right, bottom;
};

} // namespace kvadron::tilesheet
