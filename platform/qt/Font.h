#pragma once

#include "platform/ui/Colour.h"

#include <QFont>
#include <string>

namespace kvadron::ui {

// A font as the windows name it: a family that may be a Windows one, a character height in
// pixels, a weight and a colour.
struct Font {
    std::string Name = "MS Sans Serif";
    int Height = 11;
    bool Bold = false;
    Colour Color{};

    // A size in points on the 96 dpi screen the window layouts were made for.
    static int heightFromPoints(int points);
};

// The installed family that stands in for a Windows one ("Lucida Console" and "MS Sans Serif"
// are not on Linux); other names are returned unchanged.
std::string installedFamily(const std::string& name);

// The Qt font for a Font; antialiasing is off when the text must keep exact colours (text on a
// canvas that is later drawn transparently by colour).
QFont toQFont(const Font& font, bool antialiased = true);

} // namespace kvadron::ui
