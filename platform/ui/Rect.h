#pragma once

namespace kvadron::ui {

// A pixel rectangle given by its edges; Right and Bottom are exclusive.
struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace kvadron::ui
