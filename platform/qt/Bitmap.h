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

    explicit Bitmap(Canvas canvas) : Canvas_(std::move(canvas)) {}
    const Canvas& canvas() const { return Canvas_; }

private:
    Canvas Canvas_;
};

} // namespace kvadron::ui
