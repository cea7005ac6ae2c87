#pragma once

#include "game/GameState.h"

#include <cstdint>

namespace kvadron {

inline constexpr std::int32_t PointsPerRow = 100;
inline constexpr std::int32_t SpeedUpPerRow = 3;
inline constexpr std::int32_t FastFallInterval = 10;

// True when the shape (kind, turn) with its box's top-left cell at (x, y) overlaps a filled
// cell of the well.
bool collides(const Well& well, std::int32_t x, std::int32_t y, std::int32_t kind,
              std::int32_t turn);

// Writes the falling piece into the well.
void lockPiece(GameState& state);

// The lowest full row of the visible field, or -1.
std::int32_t lowestFullRow(const Well& well);

// Adds the row's points and moves the visible rows above it down by one; row 1 becomes empty.
// The hidden rows never move into the field.
void removeRow(GameState& state, std::int32_t row);

// Lowers the fall delay after a removed row, never below 1 ms.
void speedUp(GameState& state);

// The turn after the given one: 4 gives 1.
std::int32_t nextTurn(std::int32_t turn);

// The next piece becomes the falling one at the spawn place, in turn 1; newNextKind is the
// kind drawn for the piece after it. The place is not tested.
void spawn(GameState& state, std::int32_t newNextKind);

// True when field row 1 holds a filled cell: the game is lost.
bool topRowFilled(const Well& well);

// The player's moves; each moves or turns the piece only where the new place is free.
bool moveLeft(GameState& state);
bool moveRight(GameState& state);
bool turn(GameState& state);
// One step of the fall; false when the piece has come to rest.
bool fall(GameState& state);

} // namespace kvadron
