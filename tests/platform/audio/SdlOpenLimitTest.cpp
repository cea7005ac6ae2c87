// A sound system that does not answer (a sound server stopped or wedged after accepting the
// connection) must not hold the caller of Open: the SDL device gives up on it within its limit,
// asks it nothing more while it hangs, and plays on what it opens once it answers. The stand-in
// SDL library (fakesdl/) hangs its start-up until the test lets it answer.
#include <chrono>
#include <string>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "WaveOutTestSupport.h"
#include "platform/audio/SdlWaveOut.h"

namespace kvadron::audio {
namespace {

using namespace std::chrono_literals;
using testing::Recorder;

// The stand-in's handles for the test.
class FakeSdl {
public:
    explicit FakeSdl(bool hanging) : Library(dlopen(KVADRON_FAKE_SDL, RTLD_NOW)) {
        if (Library == nullptr) {
            ADD_FAILURE() << dlerror();
            return;
        }
        call<void (*)(int)>("kvadronFakeSdlReset")(hanging ? 1 : 0);
    }
    ~FakeSdl() {
        if (Library != nullptr) {
            dlclose(Library);
        }
    }
    FakeSdl(const FakeSdl&) = delete;
    FakeSdl& operator=(const FakeSdl&) = delete;

    void answer() { call<void (*)()>("kvadronFakeSdlAnswer")(); }
    int startUps() { return call<int (*)()>("kvadronFakeSdlStartUps")(); }
    int shutDowns() { return call<int (*)()>("kvadronFakeSdlShutDowns")(); }

private:
    template <typename Function> Function call(const char* name) {
        return reinterpret_cast<Function>(dlsym(Library, name));
    }
    void* Library;
};

std::string errorText(WaveOut& layer, MMRESULT result) {
    std::array<char, MAXERRORLENGTH> text{};
    layer.GetErrorText(result, text.data(), MAXERRORLENGTH);
    return text.data();
}

// An SDL device on the stand-in, which waits 100 ms for its opening.
struct StandInDevice {
    MMRESULT open() { return testing::openRecorded(Layer, Device, Messages); }

    SdlSink Sink{KVADRON_FAKE_SDL, 100ms};
    StreamingWaveOut Layer{Sink};
    Recorder Messages;
    HWAVEOUT Device = nullptr;
};

TEST(SdlOpenLimit, ASoundSystemThatDoesNotAnswerFailsTheOpenAndPlaysOnceItAnswers) {
    FakeSdl sdl(true);
    StandInDevice sound;

    ASSERT_EQ(sound.open(), MMSYSERR_NODRIVER);
    EXPECT_EQ(errorText(sound.Layer, MMSYSERR_NODRIVER),
              "There is no sound device: no audio driver could be started (SDL: the sound "
              "system has not answered within 0.1 s).");
    EXPECT_TRUE(sound.Messages.messages().empty());

    // While the start-up hangs, the next Open gives up at once and asks nothing more.
    EXPECT_EQ(sound.open(), MMSYSERR_NODRIVER);
    EXPECT_EQ(sdl.startUps(), 1);

    // Once the sound system answers, an Open plays on what that start-up opened.
    sdl.answer();
    EXPECT_TRUE(testing::eventually([&] { return sound.open() == MMSYSERR_NOERROR; }));
    EXPECT_EQ(sdl.startUps(), 1);
    EXPECT_EQ(sound.Layer.Close(sound.Device), MMSYSERR_NOERROR);
}

TEST(SdlOpenLimit, ADeviceGoneWhileItsStartUpHangsLeavesTheStartUpToEndAlone) {
    FakeSdl sdl(true);
    {
        StandInDevice sound;
        ASSERT_EQ(sound.open(), MMSYSERR_NODRIVER);
    } // gone without waiting for the start-up
    EXPECT_EQ(sdl.shutDowns(), 0);
    // The start-up ends after its device has gone, and gives SDL's audio back itself.
    sdl.answer();
    EXPECT_TRUE(testing::eventually([&] { return sdl.shutDowns() == 1; }));
}

} // namespace
} // namespace kvadron::audio
