#pragma once

#include "tools/lhapack/BitWriter.h"
#include "tools/lhapack/MatchFinder.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kvadron::lhapack {

struct PackOptions {
    // MS-DOS date and time of the member (date in the high half); 1980-01-01 00:00 by default,
    // so that the same input always packs to the same bytes.
    std::uint32_t DosTime = 0x00210000;
    // Most symbols in one block. The format's 16-bit count field sends 65536 as 0, but lhasa
    // misreads such a block, so real archives stay at 65535. Smaller values force more blocks.
    std::uint32_t MaxBlockSymbols = 65535;
};

// Packs data with the "-lh5-" method into a one-member archive with a level-0 header, closed
// by the archive's end mark. Throws std::length_error for a name longer than 233 bytes or data
// larger than MaxUnpackedBytes (256 MiB), which the unpacker would refuse.
std::vector<std::uint8_t> packLh5Archive(std::span<const std::uint8_t> data,
                                         std::string_view memberName,
                                         const PackOptions& options = {});

// Only the packed stream of the member (what follows the header).
std::vector<std::uint8_t> packLh5Stream(std::span<const std::uint8_t> data,
                                        const PackOptions& options = {});

// The same packing for one input after another: the parse's tables, the tokens and the output
// buffer are kept from one input to the next, so that a caller packing many small inputs does
// not allocate (and clear) them for each. The bytes are those of the functions above.
class Lh5Packer {
public:
    std::vector<std::uint8_t> packArchive(std::span<const std::uint8_t> data,
                                          std::string_view memberName,
                                          const PackOptions& options = {});
    // The packed stream, valid until the next packing.
    std::span<const std::uint8_t> packStream(std::span<const std::uint8_t> data,
                                             const PackOptions& options = {});

private:
    MatchFinder Finder;
    BitWriter Out;
};

} // namespace kvadron::lhapack
