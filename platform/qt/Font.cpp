/*
 * Builds a QFont from a Font, replacing two Windows family names with DejaVu ones.
 */
#include "platform/qt/Font.h"

#include <QString>

namespace kvadron::ui {

// Adding 36, half the divisor, rounds positive sizes: 11 points give 1092 / 72 = 15, where plain
// division would give 14.
int Font::heightFromPoints(int points) {
    // Rounded the way the toolkit does it: points * 96 / 72, to nearest.
    return (points * 96 + 36) / 72;
}

std::string installedFamily(const std::string& name) {
    if (name == "Lucida Console") {
        return "DejaVu Sans Mono";
    }
    if (name == "MS Sans Serif") {
        return "DejaVu Sans";
    }
    return name;
}

QFont toQFont(const Font& font, bool antialiased) {
    QFont result(QString::fromStdString(installedFamily(font.Name)));
    // Pixels, not points, so the screen's DPI does not change the size.
    result.setPixelSize(font.Height);
    result.setBold(font.Bold);
    result.setStyleStrategy(antialiased ? QFont::PreferDefault : QFont::NoAntialias);
    result.setHintingPreference(QFont::PreferFullHinting);
    return result;
}

} // namespace kvadron::ui
