#include "player/CYmEngine.h"

#include "platform/audio/WaveOut.h"

#include <stdexcept>
#include <string>

namespace kvadron {

std::string CYmEngine::errorMessage(std::string_view errorText, std::string_view stepName) {
    // The system's text comes through a buffer of MAXERRORLENGTH characters, its terminator
    // included.
    constexpr std::size_t ErrorTextCapacity = audio::MAXERRORLENGTH - 1;
    std::string message;
    message.reserve(stepName.size() + 4 + ErrorTextCapacity);
    message += '[';
    message += stepName;
    message += "]\r\n";
    message += errorText.substr(0, ErrorTextCapacity);
    return message;
}

void CYmEngine::RaiseError(std::string_view errorText, std::string_view stepName) {
    throw std::runtime_error(errorMessage(errorText, stepName));
}

} // namespace kvadron
