#pragma once

namespace kvadron::ui {

// Windows virtual-key codes of the keys the game reads; the windows report every key this way.
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_F1 = 112;

} // namespace kvadron::ui
