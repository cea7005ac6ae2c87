// libFuzzer target: Unpack on arbitrary file contents. Unpack reads files by name, so each
// input goes to a temporary file first.
#include "platform/text/FileErrors.h"
#include "player/CYmDecruncher.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

const std::string& inputPath() {
    static const std::string path = "/tmp/kvadron-lha-fuzz-" + std::to_string(getpid()) + ".lzh";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    static const auto decruncher = std::make_unique<kvadron::CYmDecruncher>();
    try {
        if (decruncher->Unpack(inputPath())) {
            // Touch every byte, so a block shorter than its size shows under ASan.
            const auto bytes = decruncher->unpackedBytes();
            volatile std::uint8_t sum = 0;
            for (const std::uint8_t b : bytes) {
                sum = static_cast<std::uint8_t>(sum + b);
            }
            if (bytes.size() != static_cast<std::size_t>(decruncher->unpackedSize())) {
                __builtin_trap();
            }
        } else if (decruncher->failed() && decruncher->unpacked() != nullptr) {
            __builtin_trap(); // a failed decode must leave no block
        }
    } catch (const kvadron::InOutError&) {
        if (size >= kvadron::CYmDecruncher::HeaderSize) {
            __builtin_trap(); // only a file shorter than the header may throw
        }
    }
    return 0;
}
