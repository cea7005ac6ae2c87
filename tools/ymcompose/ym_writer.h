// Lays out a compiled tune as an unpacked "YM5!"/"YM6!" file: header, digidrums, texts and the
// register frames, stored register by register (interleaved), which packs far better than
// frame by frame.
#pragma once

#include "tools/ymcompose/frame_writer.h"
#include "tools/ymcompose/tune_model.h"
#include "tools/ymcompose/ym_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ymcompose {

struct YmFileContent {
    YmKind Kind = YmKind::Ym6;
    std::vector<RegisterFrame> Frames;
    std::uint32_t LoopFrame = 0;
    std::vector<std::vector<std::uint8_t>> Digidrums; // 8-bit unsigned samples
    std::string Title;                                // Windows-1251 bytes
    std::string Author;
    std::string Comment;
};

std::vector<std::uint8_t> writeYmFile(const YmFileContent& content);

} // namespace ymcompose
