#pragma once

#include <string>
#include <string_view>

namespace kvadron::ymtool {

// What a failed file operation's errno says, in lower case as the tool's messages have it.
std::string fileReason(int errorNumber);

// How a file is named in messages: "standard input" or "standard output" for "-".
std::string displayName(std::string_view name, bool output);

} // namespace kvadron::ymtool
