// Counts every allocation of the program that links it, on every thread: its malloc family
// stands in for glibc's (operator new, and SDL_malloc, end up there too) and counts while armed.
// Not for sanitizer builds, which bring allocators of their own.
#pragma once

#include <cstdint>

namespace kvadron::testing {

// The allocations that `action` makes on any thread.
std::uint64_t countAllocations(void (*action)(void*), void* context);

template <typename Action> std::uint64_t allocationsDuring(Action&& action) {
    return countAllocations([](void* context) { (*static_cast<Action*>(context))(); }, &action);
}

// The most bytes that `action` held at once on any thread: what it allocated less what it
// freed, at its highest, from 0 when it starts. Blocks are counted as large as the allocator
// made them, which may be a little more than was asked for.
std::uint64_t measurePeakBytes(void (*action)(void*), void* context);

template <typename Action> std::uint64_t peakBytesDuring(Action&& action) {
    return measurePeakBytes([](void* context) { (*static_cast<Action*>(context))(); }, &action);
}

} // namespace kvadron::testing
