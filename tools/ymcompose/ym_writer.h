// Lays out an unpacked "YM5!"/"YM6!" file: header, digidrums, texts and the register frames,
// stored register by register (interleaved), which packs far better than frame by frame.
#pragma once

#include "tools/ymcompose/frame_writer.h"
#include "tools/ymcompose/tune_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ymcompose {

struct YmFileContent {
    YmKind kind = YmKind::Ym6;
    std::vector<RegisterFrame> frames;
    std::uint32_t loopFrame = 0;
    std::vector<std::vector<std::uint8_t>> digidrums; // 8-bit unsigned samples
    std::string title;                                // Windows-1251 bytes
    std::string author;
    std::string comment;
};

// Header numbers are big-endian. Attributes: bit 0 = interleaved; bits 1 and 2 clear = the
// digidrums are 8-bit unsigned samples for the loader to turn into chip levels.
inline constexpr std::uint32_t kInterleavedAttribute = 1;

std::vector<std::uint8_t> writeYmFile(const YmFileContent& content);

} // namespace ymcompose
