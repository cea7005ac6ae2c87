#pragma once

#include "Picture.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kvadron::tilesheet {

// Encodes a picture as a PNG file's bytes: 8-bit RGB, not interlaced, every row with the
// filter "none", the image data in zlib "stored" (uncompressed) deflate blocks. Bigger than a
// compressed PNG, but every reader takes it and it needs no library.
std::vector<std::uint8_t> encodePng(const Picture& picture);

// Writes encodePng's bytes; false when the file cannot be written.
bool writePng(const std::filesystem::path& file, const Picture& picture);

} // namespace kvadron::tilesheet
