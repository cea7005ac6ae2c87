#pragma once

#include <string>

namespace kvadron::ymtool {

// A song text (UTF-8, as the library gives it) as one line: control characters become spaces,
// so that a name or comment cannot break a line-per-item output.
std::string printableSongText(const char* text);

} // namespace kvadron::ymtool
