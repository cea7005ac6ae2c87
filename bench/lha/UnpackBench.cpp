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
    PackedSample() : path_("/tmp/kvadron-lha-bench-" + std::to_string(getpid()) + ".lzh") {
        const std::vector<std::uint8_t> member = kvadron::lhabench::fourMegabyteMember();
        size_ = member.size();
        archive_ = kvadron::lhapack::packLh5Archive(member, "sample.bin");
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file != nullptr) {
            std::fwrite(archive_.data(), 1, archive_.size(), file);
            std::fclose(file);
        }
    }
    ~PackedSample() { std::remove(path_.c_str()); }
    PackedSample(const PackedSample&) = delete;
    PackedSample& operator=(const PackedSample&) = delete;

    const std::string& path() const { return path_; }
    std::size_t size() const { return size_; }
    const std::vector<std::uint8_t>& archive() const { return archive_; }

private:
    std::string path_;
    std::size_t size_ = 0;
    std::vector<std::uint8_t> archive_;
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

void UnpackFourMegabytes(benchmark::State& state) {
    unpackRepeatedly(state, packedSample().path());
}
BENCHMARK(UnpackFourMegabytes)->Unit(benchmark::kMillisecond);

void UnpackFourMegabytesFromMemory(benchmark::State& state) {
    unpackRepeatedly(state, packedSample().archive());
}
BENCHMARK(UnpackFourMegabytesFromMemory)->Unit(benchmark::kMillisecond);

void ArchiveCrcOfFourMegabytes(benchmark::State& state) {
    const std::vector<std::uint8_t> member = kvadron::lhabench::fourMegabyteMember();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadron::archiveCrc16(member));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(member.size()));
}
BENCHMARK(ArchiveCrcOfFourMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
