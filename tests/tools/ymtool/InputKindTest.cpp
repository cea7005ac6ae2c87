// What ymtool reads a song from: a device is refused before anything is read, since some never
// end; a pipe is read as a file is.
#include "tests/tools/ymtool/YmtoolFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kvadron::ymtooltest {
namespace {

struct DeviceCase {
    std::vector<std::string> Args;
    const char* StandardInput; // a device, or nullptr for the folder's usual input
    std::string Errors;
};

TEST(YmtoolInputKind, RefusesADeviceAtOnceAndWritesNothing) {
    const std::vector<DeviceCase> cases = {
        {{"info", "/dev/zero"}, nullptr, "ymtool info: /dev/zero: is a device, not a file\n"},
        {{"info", "/dev/null"}, nullptr, "ymtool info: /dev/null: is a device, not a file\n"},
        {{"unpack", "/dev/zero", "out.ym"},
         nullptr,
         "ymtool unpack: /dev/zero: is a device, not a file\n"},
        {{"pack", "/dev/zero", "out.lzh"},
         nullptr,
         "ymtool pack: /dev/zero: is a device, not a file\n"},
        {{"render", "/dev/zero", "out.wav"},
         nullptr,
         "ymtool render: /dev/zero: is a device, not a file\n"},
        {{"info", "-"}, "/dev/zero", "ymtool info: standard input: is a device, not a file\n"},
        {{"render", "-", "out.wav"},
         "/dev/zero",
         "ymtool render: standard input: is a device, not a file\n"},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + c.Args[1]);
        const YmtoolFolder folder;
        testing::ChildSetup setup;
        const testing::UniqueFd device(
            c.StandardInput != nullptr ? ::open(c.StandardInput, O_RDONLY | O_CLOEXEC) : -1);
        setup.StandardInput = device.get();
        const Outcome outcome = folder.run(c.Args, {}, setup);
        EXPECT_EQ(outcome.Status, 1);
        EXPECT_EQ(outcome.Errors, c.Errors);
        EXPECT_EQ(outcome.Out, "");
        EXPECT_EQ(folder.names(), YmtoolFolder::fixtureNames());
    }
}

TEST(YmtoolInputKind, ReadsASongFromAPipe) {
    const YmtoolFolder folder;
    const std::string packed = folder.read("song.ym");
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const testing::UniqueFd readEnd(ends[0]);
    testing::UniqueFd writeEnd(ends[1]);
    // Small enough for the pipe's buffer, so that it is all there before ymtool starts.
    ASSERT_EQ(::write(writeEnd.get(), packed.data(), packed.size()),
              static_cast<ssize_t>(packed.size()));
    writeEnd.reset();
    testing::ChildSetup setup;
    setup.StandardInput = readEnd.get();
    const Outcome outcome = folder.run({"info", "-"}, {}, setup);
    EXPECT_EQ(outcome.Status, 0) << outcome.Errors;
    EXPECT_EQ(outcome.Out.rfind("kind: YM3! (0)\npacked: -lh5-\nframes: 50\n", 0), 0u)
        << outcome.Out;
}

} // namespace
} // namespace kvadron::ymtooltest
