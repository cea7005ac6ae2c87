#include "tools/ymcompose/ym_image.h"

#include "formats/Bytes.h"

namespace ymcompose {

namespace {

using kvadron::formats::appendBe16;
using kvadron::formats::appendBe32;

void appendText(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// The header, extra data, digidrums and texts.
std::vector<std::uint8_t> everythingBeforeTheFrames(const YmImage& image) {
    std::vector<std::uint8_t> out(image.Magic.begin(), image.Magic.end());
    const std::string_view check = "LeOnArD!"; // the format's fixed check string
    out.insert(out.end(), check.begin(), check.end());
    appendBe32(out, image.StatedFrames.value_or(static_cast<std::uint32_t>(image.Frames.size())));
    appendBe32(out, image.Attributes);
    appendBe16(out, static_cast<std::uint32_t>(image.Drums.size()));
    appendBe32(out, image.ChipClock);
    appendBe16(out, image.FrameRate);
    appendBe32(out, image.LoopFrame);
    appendBe16(out, static_cast<std::uint32_t>(image.Extra.size()));
    out.insert(out.end(), image.Extra.begin(), image.Extra.end());
    for (const auto& drum : image.Drums) {
        appendBe32(out, static_cast<std::uint32_t>(drum.size()));
        out.insert(out.end(), drum.begin(), drum.end());
    }
    appendText(out, image.Name);
    appendText(out, image.Author);
    appendText(out, image.Comment);
    return out;
}

} // namespace

std::vector<std::uint8_t> writeYmImage(const YmImage& image) {
    std::vector<std::uint8_t> out = everythingBeforeTheFrames(image);
    if ((image.Attributes & InterleavedAttribute) != 0) {
        appendRegisterStreams(out, image.Frames, RegisterFrame{}.size());
    } else {
        for (const RegisterFrame& frame : image.Frames) {
            out.insert(out.end(), frame.begin(), frame.end());
        }
    }
    out.insert(out.end(), image.Trailer.begin(), image.Trailer.end());
    return out;
}

std::size_t ymFrameDataOffset(const YmImage& image) {
    return everythingBeforeTheFrames(image).size();
}

void appendRegisterStreams(std::vector<std::uint8_t>& out, const std::vector<RegisterFrame>& frames,
                           std::size_t registers) {
    for (std::size_t r = 0; r < registers; ++r) {
        for (const RegisterFrame& frame : frames) {
            out.push_back(frame[r]);
        }
    }
}

} // namespace ymcompose
