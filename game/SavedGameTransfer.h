#pragma once

#include "game/GameState.h"
#include "game/savefile/SaveFile.h"

namespace kvadron {

// What a saved game holds of the state: the visible field and eight numbers.
SavedGame toSavedGame(const GameState& state);

// Puts a saved game into the state: the visible field and the eight numbers. The hidden rows,
// the top row and the flags are left as they are.
void applySavedGame(GameState& state, const SavedGame& saved);

} // namespace kvadron
