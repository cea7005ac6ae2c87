// Unpack of the 4 MiB benchmark member, packed by our packer and written to a temporary file
// once; each iteration unpacks the whole file into memory, CRC check included. The same archive
// unpacked from memory shows what reading the file costs, and the CRC of the member alone what
// the check costs.
#include "bench/lha/BenchSample.h"
#include "formats/ArchiveCrc.h"
#include "player/CYmDecruncher.h"
#include "tools/lhapack/LhaPack.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class PackedSample {
public:
    PackedSample() : Path("/tmp/kvadron-lha-bench-" + std::to_string(getpid()) + ".lzh") {
        const std::vector<std::uint8_t> member = kvadron::lhabench::fourMegabyteMember();
        Size = member.size();
        Archive = kvadron::lhapack::packLh5Archive(member, "sample.bin");
        std::FILE* file = std::fopen(Path.c_str(), "wb");
        if (file != nullptr) {
            std::fwrite(Archive.data(), 1, Archive.size(), file);
            std::fclose(file);
        }
    }
    ~PackedSample() { std::remove(Path.c_str()); }
    PackedSample(const PackedSample&) = delete;
    PackedSample& operator=(const PackedSample&) = delete;

    const std::string& path() const { return Path; }
    std::size_t size() const { return Size; }
    const std::vector<std::uint8_t>& archive() const { return Archive; }

private:
    std::string Path;
    std::size_t Size = 0;
    std::vector<std::uint8_t> Archive;
};

const PackedSample& packedSample() {
    static const PackedSample sample;
    return sample;
}

// Unpacks the archive, by its file name or from memory, once per iteration.
template <typename Archive> void unpackRepeatedly(benchmark::State& state, const Archive& archive) {
    const auto decruncher = std::make_unique<kvadron::CYmDecruncher>();
    for (auto _ : state) {
        if (!decruncher->Unpack(archive)) {
            state.SkipWithError("unpack failed");
            break;
        }
        benchmark::DoNotOptimize(decruncher->unpacked());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(packedSample().size()));
}

void unpackFourMegabytes(benchmark::State& state) {
    unpackRepeatedly(state, packedSample().path());
}
BENCHMARK(unpackFourMegabytes)->Unit(benchmark::kMillisecond);

void unpackFourMegabytesFromMemory(benchmark::State& state) {
    unpackRepeatedly(state, packedSample().archive());
}
BENCHMARK(unpackFourMegabytesFromMemory)->Unit(benchmark::kMillisecond);

void archiveCrcOfFourMegabytes(benchmark::State& state) {
    const std::vector<std::uint8_t> member = kvadron::lhabench::fourMegabyteMember();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadron::archiveCrc16(member));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(member.size()));
}
BENCHMARK(archiveCrcOfFourMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
