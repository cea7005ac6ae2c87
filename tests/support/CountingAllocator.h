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

} // namespace kvadron::testing
