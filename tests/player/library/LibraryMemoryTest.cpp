// Rendering and seeking allocate nothing, so a program may call them on its audio thread.
#include <gtest/gtest.h>

#include <vector>

#include "tests/player/library/LibraryTestSupport.h"
#include "tests/support/CountingAllocator.h"

namespace kvadron::librarytest {
namespace {

using testing::allocationsDuring;

TEST(LibraryMemory, RenderAndSeeksAllocateNothing) {
    for (const std::uint32_t format : {KVYM_SAMPLE_S16, KVYM_SAMPLE_F32}) {
        const SongPtr song = openFile(gameTune(), optionsFor(48000, 2, format, true));
        ASSERT_TRUE(song);
        kvym_info info{};
        kvym_get_info(song.get(), &info);
        std::vector<float> buffer(2 * 4096);
        const auto allocations = allocationsDuring([&] {
            for (int i = 0; i < 200; ++i) { // past the loop, in odd sizes
                kvym_render(song.get(), buffer.data(), 1000 + i * 13);
            }
            kvym_seek(song.get(), info.length / 3);
            kvym_render(song.get(), buffer.data(), 4096);
            kvym_seek_frame(song.get(), info.frame_count + 7);
            kvym_seek_ms(song.get(), 100);
            kvym_render(song.get(), buffer.data(), 4096);
            kvym_tell(song.get());
            kvym_get_info(song.get(), &info);
        });
        EXPECT_EQ(allocations, 0u);
    }
}

} // namespace
} // namespace kvadron::librarytest
