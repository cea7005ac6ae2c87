#pragma once

namespace kvadron::ui {

// Windows virtual-key codes of the keys the game reads.
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_F1 = 112;

// The virtual-key code of a Qt key (Qt::Key value): arrows, F1..F12, letters, digits, space,
// return and escape; 0 for keys without one here.
int virtualKeyOf(int qtKey);

} // namespace kvadron::ui
