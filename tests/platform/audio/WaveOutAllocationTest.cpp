// A playing device allocates nothing: from the return of Open to the return of Close, while
// two buffers circulate, no operator new runs on any thread. This program replaces every
// form of the global operator new to count the calls made while the count is armed. malloc
// itself is not counted, so SDL's own allocations are not seen; ours all go through new.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "WaveOutTestSupport.h"
#include "platform/audio/InstantWaveOut.h"
#include "platform/audio/SdlWaveOut.h"

namespace {

// Replaces the global operator new and delete with versions on malloc and free that count while a
// flag is set. All forms of new end in the non-throwing allocate, which does the counting; the
// throwing one only turns null into bad_alloc. Flag and counter belong to the whole program, so a
// new on any thread is seen. A test sets the flag, runs the code in question, clears the flag and
// only then checks, so that the test framework's own allocations stay out of the count.
std::atomic<bool> countingAllocations{false};
std::atomic<std::uint64_t> allocationsCounted{0};

void* allocate(std::size_t size, std::size_t alignment, const std::nothrow_t&) noexcept {
    // Relaxed order is enough, since the counter guards no other data and only its total is read.
    if (countingAllocations.load(std::memory_order_relaxed)) {
        allocationsCounted.fetch_add(1, std::memory_order_relaxed);
    }
    // operator new must give a usable pointer even for zero bytes, while malloc(0) may return
    // null, which would pass for a lack of memory.
    if (size == 0) {
        size = 1;
    }
    // malloc already aligns for max_align_t, so only stricter requests take the other way.
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(size);
    }
    // The size is rounded up to a multiple of the alignment, as aligned_alloc requires: 100 bytes
    // aligned to 64 become 163 / 64 * 64 = 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* allocate(std::size_t size, std::size_t alignment) {
    void* memory = allocate(size, alignment, std::nothrow);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

} // namespace

// Every form, since a sanitizer's runtime replaces each of them on its own.
void* operator new(std::size_t size) {
    return allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size) {
    return allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, alignof(std::max_align_t), std::nothrow);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, alignof(std::max_align_t), std::nothrow);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment), std::nothrow);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment), std::nothrow);
}
// Memory from malloc and from aligned_alloc alike goes back through free, so every form of delete
// does the same and ignores size and alignment.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace kvadron::audio {
namespace {

using testing::ClientBuffer;

// The client: queues every returned buffer again until told to stop. Plain atomics, so that
// it allocates nothing itself.
struct Circulation {
    // Must be set before Open, since the callback writes through it.
    WaveOut* Layer = nullptr;
    std::atomic<bool> Stop{false};
    std::atomic<std::uint64_t> Queued{0};
    std::atomic<std::uint64_t> Returned{0};
    std::atomic<std::uint64_t> Failures{0};

    // The instance value is the address of the Circulation that was given to Open, so that object
    // has to live until the device is closed.
    static void callback(HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
                         std::uintptr_t param1, std::uintptr_t /*param2*/) {
        auto& self = *reinterpret_cast<Circulation*>(instance);
        if (message != WOM_DONE) {
            return;
        }
        if (!self.Stop) {
            // Counted before Write, because the buffer may come back before Write returns. Counted
            // afterwards, Returned could for a moment overtake Queued. A failed Write leaves the
            // count one too high, and the test then waits until its deadline.
            ++self.Queued;
            if (self.Layer->Write(device, reinterpret_cast<WAVEHDR*>(param1), sizeof(WAVEHDR)) !=
                MMSYSERR_NOERROR) {
                ++self.Failures;
            }
        }
        // Comes last on purpose: while a callback is still queueing its buffer, Returned stays
        // behind Queued and the test cannot take the circulation for finished.
        ++self.Returned;
    }
};

struct Backend {
    const char* Name;
    // A function rather than a finished device, so that the device is made when its test runs and
    // not when the tests are registered.
    std::unique_ptr<WaveOut> (*Make)();
};

// GoogleTest calls this to print the parameter, which would otherwise appear as raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.Name;
}

void* volatile escaped = nullptr; // keeps the compiler from leaving out the check's new

TEST(AllocationCount, SeesAnAllocationWhileArmed) {
    countingAllocations = true;
    auto* memory = new std::uint8_t[64];
    escaped = memory;
    countingAllocations = false;
    delete[] memory;
    // Proves that the counter works, without which a count of zero would mean nothing. The
    // exchange also sets it back to zero for the tests that follow in the same process.
    EXPECT_EQ(allocationsCounted.exchange(0), 1u);
}

class PlayingDevice : public ::testing::TestWithParam<Backend> {};

TEST_P(PlayingDevice, AllocatesNothingBetweenOpenAndClose) {
    const std::unique_ptr<WaveOut> layer = GetParam().Make();
    Circulation client;
    client.Layer = layer.get();
    ClientBuffer a(2048), b(2048);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(layer->Open(&device, WAVE_MAPPER, testing::Stereo16, &Circulation::callback,
                          reinterpret_cast<std::uintptr_t>(&client), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);

    countingAllocations = true;
    // A plain array holds the results until the count is off, as nothing may allocate in between.
    MMRESULT results[6] = {};
    results[0] = layer->PrepareHeader(device, &a.Header, sizeof(WAVEHDR));
    results[1] = layer->PrepareHeader(device, &b.Header, sizeof(WAVEHDR));
    // Set before the first Write: a callback may add to Queued at once, and a later assignment
    // would wipe that out.
    client.Queued = 2;
    layer->Write(device, &a.Header, sizeof(WAVEHDR));
    layer->Write(device, &b.Header, sizeof(WAVEHDR));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    client.Stop = true;
    const auto deadline = std::chrono::steady_clock::now() + testing::Patience;
    // With Stop set, each returning buffer raises only Returned, so the two counts meet once both
    // buffers are back. The deadline keeps a stuck device from hanging the test.
    while (client.Returned != client.Queued && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    results[2] = layer->Reset(device);
    results[3] = layer->UnprepareHeader(device, &a.Header, sizeof(WAVEHDR));
    results[4] = layer->UnprepareHeader(device, &b.Header, sizeof(WAVEHDR));
    results[5] = layer->Close(device);
    countingAllocations = false;

    for (const MMRESULT result : results) {
        EXPECT_EQ(result, MMSYSERR_NOERROR);
    }
    EXPECT_EQ(client.Failures, 0u);
    // Two buffers played once would give 2. Eight returns mean that at least six came from
    // queueing again inside the callback, so the zero below was measured on a device at work.
    EXPECT_GE(client.Returned, 8u) << "the buffers circulated";
    EXPECT_EQ(allocationsCounted, 0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlayingDevice,
                         ::testing::Values(Backend{"Instant",
                                                   [] {
                                                       return std::unique_ptr<WaveOut>(
                                                           std::make_unique<InstantWaveOut>());
                                                   }},
                                           Backend{"SdlDummy",
                                                   [] {
                                                       // The driver is chosen before the device exists,
                                                       // inside the factory, so the choice is made only
                                                       // when this case runs.
                                                       testing::useSdlDriver("dummy");
                                                       return std::unique_ptr<WaveOut>(
                                                           std::make_unique<SdlWaveOut>());
                                                   }}),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores.
                             return std::string(backend.param.Name);
                         });

} // namespace
} // namespace kvadron::audio
