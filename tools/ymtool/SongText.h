#pragma once

#include <string>

namespace kvadron::ymtool {

// A song text (Windows-1251, as stored) as one line of UTF-8: control characters become
// spaces, so that a name or comment cannot break a line-per-item output.
std::string printableSongText(const std::string& text);

} // namespace kvadron::ymtool
