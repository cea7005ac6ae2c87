#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace kvadron::testing {

// The pixels of one colour, counted from the top-left corner of the box around them: drawings
// compare by their shape wherever they stand.
using PixelShape = std::set<std::pair<int, int>>;

// The shape of the pixels of `colour` within `area` of the picture (all of it by default).
inline PixelShape pixelShape(const QImage& picture, QRgb colour, const QRect& area) {
    std::vector<std::pair<int, int>> found;
    int firstX = INT_MAX;
    int firstY = INT_MAX;
    const QRect within = area.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (picture.pixel(x, y) == colour) {
                found.emplace_back(x, y);
                firstX = std::min(firstX, x);
                firstY = std::min(firstY, y);
            }
        }
    }
    PixelShape shape;
    for (const auto& [x, y] : found) {
        shape.emplace(x - firstX, y - firstY);
    }
    return shape;
}

inline PixelShape pixelShape(const QImage& picture, QRgb colour) {
    return pixelShape(picture, colour, picture.rect());
}

} // namespace kvadron::testing
