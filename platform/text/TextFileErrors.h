#pragma once

#include "platform/text/FileErrors.h"

#include <filesystem>
#include <string_view>

namespace kvadron {

// Reasons in words where errno has none that fits.
inline constexpr std::string_view NotARegularFile = "это не обычный файл";
inline constexpr std::string_view ReadOnlyFile = "файл доступен только для чтения";

// The input/output errors of text files, each naming the file as the player chose it: what
// failed, then why, from errno or in words.
InOutError openError(const std::filesystem::path& file, int errorNumber);
InOutError openError(const std::filesystem::path& file, std::string_view reason);
InOutError readError(const std::filesystem::path& file, int errorNumber);
InOutError readError(const std::filesystem::path& file, std::string_view reason);
InOutError writeError(const std::filesystem::path& file, int errorNumber);
InOutError writeError(const std::filesystem::path& file, std::string_view reason);

} // namespace kvadron
