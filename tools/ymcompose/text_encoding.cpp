#include "tools/ymcompose/text_encoding.h"

#include <cstdint>

namespace ymcompose {

namespace {

std::optional<std::uint8_t> windows1251Byte(std::uint32_t code) {
    if (code < 0x80) {
        return static_cast<std::uint8_t>(code);
    }
    if (code >= 0x0410 && code <= 0x044F) { // А..я in one run
        return static_cast<std::uint8_t>(0xC0 + (code - 0x0410));
    }
    switch (code) {
    case 0x0401: // Ё
        return 0xA8;
    case 0x0451: // ё
        return 0xB8;
    case 0x00AB: // «
        return 0xAB;
    case 0x00BB: // »
        return 0xBB;
    case 0x2013: // en dash
        return 0x96;
    case 0x2014: // em dash
        return 0x97;
    case 0x2116: // №
        return 0xB9;
    case 0x00A9: // ©
        return 0xA9;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> utf8ToWindows1251(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::uint32_t code = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1Fu;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0Fu;
            length = 3;
        } else {
            return std::nullopt; // four-byte characters are all outside the code page
        }
        if (i + length > text.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        const auto byte = windows1251Byte(code);
        if (!byte || code == 0 || (length > 1 && code < 0x80)) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
        i += length;
    }
    return out;
}

} // namespace ymcompose
