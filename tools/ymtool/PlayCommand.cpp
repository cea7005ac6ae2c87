// ymtool play SONG [--loop]: plays a song on the sound card until it ends or Ctrl+C / SIGTERM
// stops it, rendered by the same library calls that render writes to a file, through the same
// wave-out layer as the game's music. Exit status 0 at the song's end or after SIGTERM, 130
// after Ctrl+C, 1 for a refused song, a device failure or a device lost while playing (its
// sound server gone, or silent for a second), 2 for a command line it cannot take.
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/PlaySource.h"
#include "tools/ymtool/PlayStatus.h"
#include "tools/ymtool/SongText.h"
#include "tools/ymtool/StopSignals.h"
#include "tools/ymtool/WaveFile.h"
#include "tools/ymtool/YmSong.h"

#include "platform/audio/SdlWaveOut.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace kvadron::ymtool {

namespace {

constexpr std::array Options{OptionSpec{"--loop"}};

// Often enough for a counter of seconds and a prompt stop, rarely enough to cost nothing.
constexpr std::chrono::milliseconds PollInterval{100};

// By shell custom a command that Ctrl+C interrupted exits with 128 + SIGINT, so that a script
// playing a list can tell "stopped by the user" from "played to the end".
constexpr int InterruptedStatus = 128 + SIGINT;

struct PlayRequest {
    std::string Song;
    bool Loop = false;
};

PlayRequest parseRequest(std::span<const std::string_view> args) {
    const Arguments arguments = parseArguments(args, Options);
    expectPositionals(arguments, {"SONG"});
    PlayRequest request;
    request.Song = arguments.Positionals[0];
    request.Loop = arguments.has("--loop");
    return request;
}

// "[step] what the device layer says", as the game's message box names a failed step.
[[noreturn]] void raiseStartFailure(const std::string& song, audio::WaveOut& device,
                                    audio::MMRESULT result) {
    std::array<char, audio::MAXERRORLENGTH> text{};
    device.GetErrorText(result, text.data(), static_cast<std::uint32_t>(text.size()));
    throw CommandError(song + ": [WaveOutOpen] " + text.data());
}

std::chrono::milliseconds timeOf(std::int64_t frames, std::uint32_t rate) {
    return std::chrono::milliseconds{frames * 1000 / rate};
}

} // namespace

int runPlay(std::span<const std::string_view> args) {
    const PlayRequest request = parseRequest(args);
    InputFile input(request.Song);
    // The same open as render's, before the device is touched, so that play refuses exactly
    // the files render refuses.
    const kvym_options options = defaultOptions(request.Loop);
    const YmSong song(input.name(), input.readAll(), options);
    const kvym_info& info = song.info();
    std::string name = printableSongText(info.name);
    if (name.empty()) {
        name = input.name();
    }
    const std::string author = printableSongText(info.author);
    const SampleLayout layout = layoutOf(options);

    // Before the device starts, so that a Ctrl+C during the start still ends in a clean stop.
    const StopSignals stopSignals;
    PlayStatus status(stdout, isatty(fileno(stdout)) != 0,
                      std::chrono::milliseconds{info.duration_ms}, request.Loop);
    audio::SdlWaveOut soundCard;
    // After the device, so that it has stopped and closed it before the device goes.
    PlaySource source(song.handle(),
                      audio::pcmFormat(layout.Channels, layout.BitsPerSample, layout.SampleRate));
    if (const audio::MMRESULT started = source.start(soundCard);
        started != audio::MMSYSERR_NOERROR) {
        raiseStartFailure(input.name(), soundCard, started);
    }
    status.started(name, author);

    // What the device has played, not the time that has passed: a device that waits for its
    // server, or runs faster than real time, moves the counter only as far as it took samples.
    const auto played = [&] { return timeOf(source.framesPlayed(), layout.SampleRate); };
    while (!source.finished() && !source.deviceLost() && stopSignals.caught() == 0) {
        status.playing(played());
        std::this_thread::sleep_for(PollInterval);
    }
    // Once it returns, the device's thread no longer renders.
    source.stop();
    const int signal = stopSignals.caught();
    const bool lost = source.deviceLost();
    status.finished(source.finished() && signal == 0 && !lost, played());
    if (lost) {
        throw CommandError(input.name() + ": the sound device stopped working while playing");
    }
    return signal == SIGINT ? InterruptedStatus : 0;
}

} // namespace kvadron::ymtool
