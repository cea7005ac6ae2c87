#include "tools/ymcompose/text_encoding.h"

#include "platform/text/Cp1251.h"

namespace ymcompose {

std::optional<std::string> utf8ToWindows1251(std::string_view text) {
    std::string bytes = kvadron::toCp1251(text);
    // The converter writes "?" for what the code page lacks: a text that does not come back
    // whole had such a character or was not UTF-8. A zero byte would end the stored text early.
    if (bytes.find('\0') != std::string::npos || kvadron::fromCp1251(bytes) != text) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace ymcompose
