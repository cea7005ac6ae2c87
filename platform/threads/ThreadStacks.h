#pragma once

#include <cstddef>

namespace kvadron::threads {

// The stack every thread started from now on reserves, unless its starter says otherwise. Each
// thread's stack counts whole against an address-space limit (ulimit -v) from its start, and the
// system's default of 8 MiB for a thread that needs a few kilobytes let a limit that leaves the
// game ample memory refuse its threads. False when the system keeps its default.
bool setThreadStackSize(std::size_t bytes);

// Enough for the game's threads and the libraries' (sound servers' clients, the toolkit's
// painting and fonts), a fraction of the system's default.
inline constexpr std::size_t GameThreadStackBytes = std::size_t{1} << 20;

} // namespace kvadron::threads
