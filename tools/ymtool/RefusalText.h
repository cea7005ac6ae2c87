#pragma once

#include "player/CYmDecruncher.h"

#include <string>

namespace kvadron::ymtool {

// Why the unpacker turned a file away, as the tool says it; empty when it did not.
std::string refusalText(CYmDecruncher::Refusal refusal);

} // namespace kvadron::ymtool
