#pragma once

#include "tools/lhapack/BitWriter.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace kvadron::lhatest {

// A one-member archive around a packed stream made by hand: level-0 header with the given
// sizes and CRC, then the stream.
std::vector<std::uint8_t> archiveOfStream(std::span<const std::uint8_t> stream,
                                          std::uint32_t originalSize, std::uint16_t crc);

// A block whose three codes have a single symbol each, so that its symbols take no bits at all:
// the symbol count, an unused pre-code, then the one character/length symbol and the one
// position symbol.
void singleSymbolBlock(lhapack::BitWriter& out, std::uint32_t count, std::uint32_t charSymbol,
                       std::uint32_t positionSymbol = 0);

// Files this process has open (to see that every path out of Unpack closes its file).
std::size_t openFileCount();

// Whether Debian's lhasa, an independent unpacker, is installed; tests that need it skip where
// it is not.
bool haveLhasa();

// Runs lhasa with the arguments, each quoted, output discarded, and returns its exit status.
int lhasa(std::initializer_list<std::string_view> args);

} // namespace kvadron::lhatest
