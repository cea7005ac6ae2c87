#pragma once

#include "platform/qt/Canvas.h"

#include <filesystem>
#include <memory>

namespace kvadron::ui {

// A bitmap loaded from an image file, drawn from through its canvas.
class Bitmap {
public:
    // Throws InOutError when the file cannot be opened or holds no readable image.
    static std::unique_ptr<Bitmap> loadFromFile(const std::filesystem::path& path);

    explicit Bitmap(Canvas canvas) : Surface(std::move(canvas)) {}
    const Canvas& canvas() const { return Surface; }

private:
    Canvas Surface;
};

} // namespace kvadron::ui
