#include "tools/ymcompose/ym_image.h"

#include "formats/Bytes.h"

#include <algorithm>
#include <cstddef>

namespace ymcompose {

namespace {

using kvadron::appendBe32;
using kvadron::SongHeaderField;

void appendText(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void storeText(std::vector<std::uint8_t>& header, std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), header.begin() + static_cast<std::ptrdiff_t>(at));
}

// A header number at its place, in the size the format gives it.
void storeField(std::vector<std::uint8_t>& header, SongHeaderField field, std::uint32_t value) {
    if (field.Size == 2) {
        kvadron::storeBe16(header.data() + field.At, value);
    } else {
        kvadron::storeBe32(header.data() + field.At, value);
    }
}

// The header, extra data, digidrums and texts.
std::vector<std::uint8_t> everythingBeforeTheFrames(const YmImage& image) {
    std::vector<std::uint8_t> out(kvadron::EffectSongHeaderSize);
    storeText(out, 0, image.Magic.substr(0, kvadron::SongMagicSize));
    storeText(out, kvadron::CheckStringAt, kvadron::CheckString);
    storeField(out, kvadron::FrameCountField,
               image.StatedFrames.value_or(static_cast<std::uint32_t>(image.Frames.size())));
    storeField(out, kvadron::AttributesField, image.Attributes);
    storeField(out, kvadron::DrumCountField, static_cast<std::uint32_t>(image.Drums.size()));
    storeField(out, kvadron::ChipClockField, image.ChipClock);
    storeField(out, kvadron::FrameRateField, image.FrameRate);
    storeField(out, kvadron::LoopFrameField, image.LoopFrame);
    storeField(out, kvadron::ExtraSizeField, static_cast<std::uint32_t>(image.Extra.size()));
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
