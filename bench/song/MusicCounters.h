// The counters of the render benchmarks: seconds of music per second of computing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

namespace kvadron::bench {

inline double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// "x_realtime" per second of wall-clock time; "x_realtime_cpu" per second of the process's CPU
// time, the steadier figure on a machine that other work shares.
inline void countMusic(benchmark::State& state, std::uint64_t musicSeconds, double cpuSeconds) {
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(musicSeconds), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_realtime_cpu"] =
        static_cast<double>(musicSeconds * state.iterations()) / cpuSeconds;
}

} // namespace kvadron::bench
