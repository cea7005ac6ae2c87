#pragma once

#include "game/Well.h"

#include <cstdint>

namespace kvadron {

inline constexpr std::int32_t StartFallDelay = 500;
inline constexpr std::int32_t SpawnX = 5;
inline constexpr std::int32_t SpawnY = -2;

// The one game state: the well, the falling piece (its box's top-left cell at PieceX, PieceY),
// the next kind, the score and speed, the number a saved game carries, and the window's flags.
struct GameState {
    kvadron::Well Well;
    std::int32_t PieceX = SpawnX;
    std::int32_t PieceY = SpawnY;
    std::int32_t PieceKind = 1;
    std::int32_t PieceTurn = 1;
    std::int32_t NextKind = 1;
    std::int32_t Score = 0;
    std::int32_t FallDelay = StartFallDelay;
    std::int32_t SpareValue = 0;
    bool GameInProgress = false;
    bool MusicOn = true;
    bool GameTuneLoaded = true;
};

} // namespace kvadron
