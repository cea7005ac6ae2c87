#include "player/CYmEngine.h"

#include <stdexcept>
#include <string>

namespace kvadron {

std::string CYmEngine::ErrorMessage(std::string_view errorText, std::string_view stepName) {
    // The system's text comes through a buffer of 256 characters, its terminator included.
    constexpr std::size_t ErrorTextCapacity = 255;
    std::string message;
    message.reserve(stepName.size() + 4 + ErrorTextCapacity);
    message += '[';
    message += stepName;
    message += "]\r\n";
    message += errorText.substr(0, ErrorTextCapacity);
    return message;
}

void CYmEngine::RaiseError(std::string_view errorText, std::string_view stepName) {
    throw std::runtime_error(ErrorMessage(errorText, stepName));
}

} // namespace kvadron
