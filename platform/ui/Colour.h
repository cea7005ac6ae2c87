#pragma once

#include <cstdint>

namespace kvadron::ui {

// An opaque 24-bit colour, as the game's windows and canvases use them.
struct Colour {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour White{255, 255, 255};
// The toolkit's button-face colour: the design colour of both windows.
inline constexpr Colour ButtonFace{240, 240, 240};
inline constexpr Colour ButtonHighlight{255, 255, 255};
inline constexpr Colour ButtonShadow{160, 160, 160};

} // namespace kvadron::ui
