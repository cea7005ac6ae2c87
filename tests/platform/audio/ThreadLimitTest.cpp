// A system that cannot start one more thread (address space used up, as under `ulimit -v`):
// opening the device fails with a code and a text that says so, nothing is left half open, and
// once threads can start again the next Open plays.
#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "WaveOutTestSupport.h"
#include "platform/audio/StreamingWaveOut.h"
#include "tests/support/AddressSpaceLimit.h"

namespace kvadron::audio {
namespace {

// A sink that needs no thread of its own.
class IdleSink final : public AudioSink {
public:
    MMRESULT start(const PCMWAVEFORMAT& /*format*/, SampleSource& /*source*/,
                   FailureCause& /*cause*/) override {
        ++Starts;
        return MMSYSERR_NOERROR;
    }
    void stop() override {}
    int Starts = 0;
};

TEST(ThreadLimit, AnOpenWhoseThreadCannotStartFailsSayingSoAndTheNextOnePlays) {
    if (kvadron::testing::Sanitized) {
        GTEST_SKIP() << "a sanitizer's own address space would not fit under the limit";
    }
    IdleSink sink;
    testing::Recorder listener;
    std::optional<StreamingWaveOut> layer;
    HWAVEOUT device = nullptr;
    MMRESULT opened = MMSYSERR_NOERROR;
    bool limited = false;
    {
        const kvadron::testing::AddressSpaceLimit limit;
        limited = limit.Set;
        layer.emplace(sink); // its thread does not start
        opened = testing::openRecorded(*layer, device, listener);
    }
    ASSERT_TRUE(limited);
    EXPECT_EQ(opened, MMSYSERR_NOMEM);
    EXPECT_EQ(sink.Starts, 0);
    std::array<char, MAXERRORLENGTH> text{};
    layer->GetErrorText(opened, text.data(), MAXERRORLENGTH);
    EXPECT_EQ(std::string(text.data())
                  .rfind("There is not enough memory for the sound device "
                         "(its thread could not start: ",
                         0),
              0u)
        << text.data();

    ASSERT_EQ(testing::openRecorded(*layer, device, listener), MMSYSERR_NOERROR);
    EXPECT_EQ(sink.Starts, 1);
    EXPECT_EQ(layer->Close(device), MMSYSERR_NOERROR);
}

} // namespace
} // namespace kvadron::audio
