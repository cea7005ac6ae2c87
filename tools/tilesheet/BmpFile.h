#pragma once

#include "Picture.h"

#include <filesystem>
#include <optional>

namespace kvadron::tilesheet {

// Writes an uncompressed 24-bit Windows bitmap (bottom-up rows, BGR, rows padded to 4 bytes).
// Returns false when the file cannot be written.
bool writeBmp24(const std::filesystem::path& file, const Picture& picture);

// Reads an uncompressed 24-bit Windows bitmap; nothing when the file is not one.
std::optional<Picture> readBmp24(const std::filesystem::path& file);

} // namespace kvadron::tilesheet
