// libFuzzer target: Unpack on arbitrary archive bytes, straight from memory.
#include "player/CYmDecruncher.h"

#include <cstdint>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto decruncher = std::make_unique<kvadron::CYmDecruncher>();
    // Nothing an archive holds may throw: the in-memory entry refuses what it cannot use.
    if (decruncher->Unpack(std::span<const std::uint8_t>(data, size))) {
        // The CRC check inside Unpack has read every byte of the block; its length must be
        // what the header says, and its last byte must be there.
        const auto bytes = decruncher->unpackedBytes();
        if (bytes.size() != static_cast<std::size_t>(decruncher->unpackedSize())) {
            __builtin_trap();
        }
        if (!bytes.empty()) {
            volatile std::uint8_t last = bytes.back();
            static_cast<void>(last);
        }
    } else if (decruncher->failed() && decruncher->unpacked() != nullptr) {
        __builtin_trap(); // a failed decode must leave no block
    }
    return 0;
}
