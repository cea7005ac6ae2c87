// Pack speed of our "-lh5-" packer: the 4 MiB benchmark member whole and by stage (the parse
// into literals and matches, the cut into blocks), a song dump and prose as ymtool packs them,
// and inputs of a few bytes to a few kilobytes, where the fixed cost of a call shows (the pack
// round-trip fuzzer's fare, small blocks included).
#include "bench/lha/BenchSample.h"
#include "tests/support/SampleData.h"
#include "tools/lhapack/BlockWriter.h"
#include "tools/lhapack/LhaPack.h"
#include "tools/lhapack/MatchFinder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view MemberName = "sample.bin";

const std::vector<std::uint8_t>& fourMegabytes() {
    static const std::vector<std::uint8_t> member = kvadron::lhabench::fourMegabyteMember();
    return member;
}

void packRepeatedly(benchmark::State& state, const std::vector<std::uint8_t>& data,
                    const kvadron::lhapack::PackOptions& options = {}) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadron::lhapack::packLh5Archive(data, MemberName, options));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(data.size()));
}

void packFourMegabytes(benchmark::State& state) {
    packRepeatedly(state, fourMegabytes());
}
BENCHMARK(packFourMegabytes)->Unit(benchmark::kMillisecond);

void parseFourMegabytes(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadron::lhapack::parseTokens(fourMegabytes()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fourMegabytes().size()));
}
BENCHMARK(parseFourMegabytes)->Unit(benchmark::kMillisecond);

void splitFourMegabytes(benchmark::State& state) {
    const std::vector<kvadron::lhapack::Token> tokens =
        kvadron::lhapack::parseTokens(fourMegabytes());
    for (auto _ : state) {
        benchmark::DoNotOptimize(kvadron::lhapack::splitBlocks(tokens));
    }
    state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(splitFourMegabytes)->Unit(benchmark::kMillisecond);

void packSongDump(benchmark::State& state) {
    static const std::vector<std::uint8_t> song = kvadron::lhatest::ymLikeSong(15000);
    packRepeatedly(state, song);
}
BENCHMARK(packSongDump)->Unit(benchmark::kMillisecond);

void packProse(benchmark::State& state) {
    static const std::vector<std::uint8_t> prose = kvadron::lhatest::proseText(200000);
    packRepeatedly(state, prose);
}
BENCHMARK(packProse)->Unit(benchmark::kMillisecond);

// Argument: the input's size in bytes; prose, which has matches of every kind.
void packSmallProse(benchmark::State& state) {
    packRepeatedly(state, kvadron::lhatest::proseText(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(packSmallProse)->Arg(32)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Arguments: the input's size and the most symbols a block may hold.
void packSmallBlocks(benchmark::State& state) {
    kvadron::lhapack::PackOptions options;
    options.MaxBlockSymbols = static_cast<std::uint32_t>(state.range(1));
    packRepeatedly(state, kvadron::lhatest::proseText(static_cast<std::size_t>(state.range(0))),
                   options);
}
BENCHMARK(packSmallBlocks)->Args({4096, 64})->Args({4096, 1024})->Unit(benchmark::kMicrosecond);

} // namespace
