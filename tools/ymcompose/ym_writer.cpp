#include "tools/ymcompose/ym_writer.h"

#include "tools/ymcompose/note_table.h"

#include <stdexcept>
#include <string_view>

namespace ymcompose {

namespace {

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void putBytes(std::vector<std::uint8_t>& out, std::string_view bytes) {
    for (const char c : bytes) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
}

void putText(std::vector<std::uint8_t>& out, const std::string& text) {
    putBytes(out, text);
    out.push_back(0);
}

} // namespace

std::vector<std::uint8_t> writeYmFile(const YmFileContent& content) {
    if (content.frames.empty() || content.loopFrame >= content.frames.size()) {
        throw std::invalid_argument("a song needs frames and a loop frame among them");
    }
    if (content.digidrums.size() > 32) {
        throw std::invalid_argument("a song holds at most 32 digidrums");
    }
    std::vector<std::uint8_t> out;
    putBytes(out, content.kind == YmKind::Ym6 ? "YM6!" : "YM5!");
    putBytes(out, "LeOnArD!"); // the format's fixed check string
    const auto frameCount = static_cast<std::uint32_t>(content.frames.size());
    putBigEndian(out, frameCount, 4);
    putBigEndian(out, kInterleavedAttribute, 4);
    putBigEndian(out, static_cast<std::uint32_t>(content.digidrums.size()), 2);
    putBigEndian(out, static_cast<std::uint32_t>(kChipClockHz), 4);
    putBigEndian(out, kFramesPerSecond, 2);
    putBigEndian(out, content.loopFrame, 4);
    putBigEndian(out, 0, 2); // no extra data

    for (const auto& drum : content.digidrums) {
        putBigEndian(out, static_cast<std::uint32_t>(drum.size()), 4);
        out.insert(out.end(), drum.begin(), drum.end());
    }
    putText(out, content.title);
    putText(out, content.author);
    putText(out, content.comment);

    for (std::size_t r = 0; r < 16; ++r) {
        for (const RegisterFrame& frame : content.frames) {
            out.push_back(frame[r]);
        }
    }
    putBytes(out, "End!"); // customary trailer; readers stop at the frame data
    return out;
}

} // namespace ymcompose
