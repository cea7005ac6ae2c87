#pragma once

#include "platform/text/FileErrors.h"

#include <filesystem>
#include <string_view>
#include <sys/types.h>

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

// Throws the open error of `file` when its mode (from stat) is a folder or anything else that
// is not a regular file.
void requireRegularFile(const std::filesystem::path& file, mode_t mode);

} // namespace kvadron
