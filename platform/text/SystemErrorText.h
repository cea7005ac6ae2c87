#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kvadron {

// "«name»" for messages: the path as the player would type it.
std::string quotedFileName(const std::filesystem::path& file);

// Why a file operation failed (from errno), in the game's language.
std::string systemErrorReason(int errorNumber);

// The message of a failed file operation, in the game's language: what was tried, the file,
// and why it failed (from errno).
std::string fileErrorMessage(std::string_view whatFailed, const std::filesystem::path& file,
                             int errorNumber);

} // namespace kvadron
