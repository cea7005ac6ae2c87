#include "tests/support/CountingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> Armed{false};
std::atomic<std::uint64_t> Allocations{0};
// Bytes held since arming, and their highest; signed, since blocks made before may be freed.
std::atomic<std::int64_t> Held{0};
std::atomic<std::int64_t> HeldPeak{0};

void countAllocation() {
    if (Armed.load(std::memory_order_relaxed)) {
        Allocations.fetch_add(1, std::memory_order_relaxed);
    }
}

std::int64_t sizeOf(void* block) {
    return static_cast<std::int64_t>(::malloc_usable_size(block));
}

void noteMade(void* block) {
    if (block == nullptr || !Armed.load(std::memory_order_relaxed)) {
        return;
    }
    const std::int64_t now =
        Held.fetch_add(sizeOf(block), std::memory_order_relaxed) + sizeOf(block);
    std::int64_t peak = HeldPeak.load(std::memory_order_relaxed);
    while (now > peak && !HeldPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void noteFreed(void* block) {
    if (block != nullptr && Armed.load(std::memory_order_relaxed)) {
        Held.fetch_sub(sizeOf(block), std::memory_order_relaxed);
    }
}

void* made(void* block) {
    noteMade(block);
    return block;
}

} // namespace

// glibc's own allocator does the work.
extern "C" {
void* malloc(std::size_t size) {
    countAllocation();
    return made(__libc_malloc(size));
}
void* calloc(std::size_t count, std::size_t size) {
    countAllocation();
    return made(__libc_calloc(count, size));
}
void* realloc(void* block, std::size_t size) {
    countAllocation();
    noteFreed(block);
    void* moved = __libc_realloc(block, size);
    // A failed realloc keeps the old block.
    return made(moved != nullptr || size == 0 ? moved : block);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countAllocation();
    return made(__libc_memalign(alignment, size));
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    countAllocation();
    *block = made(__libc_memalign(alignment, size));
    return *block != nullptr ? 0 : ENOMEM;
}
void free(void* block) {
    noteFreed(block);
    __libc_free(block);
}
}

namespace kvadron::testing {

std::uint64_t countAllocations(void (*action)(void*), void* context) {
    Allocations = 0;
    Armed = true;
    action(context);
    Armed = false;
    return Allocations;
}

std::uint64_t measurePeakBytes(void (*action)(void*), void* context) {
    Held = 0;
    HeldPeak = 0;
    Armed = true;
    action(context);
    Armed = false;
    return static_cast<std::uint64_t>(HeldPeak.load());
}

} // namespace kvadron::testing
