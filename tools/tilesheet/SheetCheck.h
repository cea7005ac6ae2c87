#pragma once

#include "Picture.h"

#include <string>
#include <vector>

namespace kvadron::tilesheet {

// What the game needs of a sheet: room for the three tiles, a background tile of one flat
// colour (the falling piece's transparent colour) that the filled tile never uses. Returns one
// line per problem; empty when the sheet is fine.
std::vector<std::string> sheetProblems(const Picture& sheet);

} // namespace kvadron::tilesheet
