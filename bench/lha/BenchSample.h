#pragma once

#include <cstdint>
#include <vector>

namespace kvadron::lhabench {

// The benchmark member: 4 MiB of YM register dumps (several songs) and prose, interleaved in
// 256 KB pieces the way a folder of songs and notes would be.
std::vector<std::uint8_t> fourMegabyteMember();

} // namespace kvadron::lhabench
