// ymtool play SONG [--loop]: plays a song on the sound card until it ends or Ctrl+C / SIGTERM
// stops it, through the same engine output that render writes to a file. Exit status 0 at the
// song's end or after SIGTERM, 130 after Ctrl+C, 1 for a refused song, a device failure or a
// device lost while playing, 2 for a command line it cannot take.
#include "tools/ymtool/Arguments.h"
#include "tools/ymtool/CommandFiles.h"
#include "tools/ymtool/Commands.h"
#include "tools/ymtool/InputFile.h"
#include "tools/ymtool/PlayStatus.h"
#include "tools/ymtool/SongFile.h"
#include "tools/ymtool/SongRender.h"
#include "tools/ymtool/SongText.h"
#include "tools/ymtool/StopSignals.h"

#include "platform/audio/SdlWaveOut.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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
    expectPositionals(arguments, 1);
    PlayRequest request;
    request.Song = arguments.Positionals[0];
    request.Loop = arguments.has("--loop");
    return request;
}

// The engine reports a device failure as "[step]", CR LF, the device's text (several such
// parts joined by CR LF when a release failed too); on the command line that is one line,
// after the song it was playing.
[[noreturn]] void raiseDeviceFailure(const std::string& song, const std::runtime_error& error) {
    const std::string_view parts = error.what();
    std::string line = song + ": ";
    std::size_t from = 0;
    for (std::size_t at = parts.find("\r\n"); at != std::string_view::npos;
         from = at + 2, at = parts.find("\r\n", from)) {
        line.append(parts.substr(from, at - from)).push_back(' ');
    }
    line.append(parts.substr(from));
    throw CommandError(line);
}

} // namespace

int runPlay(std::span<const std::string_view> args) {
    const PlayRequest request = parseRequest(args);
    InputFile input(request.Song);
    audio::SdlWaveOut soundCard; // before the engine, which plays through it until it goes
    // The same load as render's, so that play refuses exactly the files render refuses.
    const LoadedSong loaded(
        input.name(), input.readAll(),
        [&](CYmEngine& e) { setOutputFormat(e, OutputFormat{.Loop = request.Loop}); }, &soundCard);
    CYmEngine& engine = loaded.engine();
    std::string name = printableSongText(engine.Song->SongName);
    if (name.empty()) {
        name = input.name();
    }
    const std::string author = printableSongText(engine.Song->Author);
    const std::chrono::milliseconds duration{engine.DurationMs};

    // Before Play, so that a Ctrl+C during the start still ends in a clean stop.
    const StopSignals stopSignals;
    PlayStatus status(stdout, isatty(fileno(stdout)) != 0, duration, request.Loop);
    try {
        engine.Play();
    } catch (const std::runtime_error& error) {
        raiseDeviceFailure(input.name(), error);
    }
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    };
    status.started(name, author);

    // Playing is the one engine field this thread reads while the device's thread refills.
    while (engine.Playing != 0 && stopSignals.caught() == 0) {
        status.playing(elapsed());
        std::this_thread::sleep_for(PollInterval);
    }
    const int signal = stopSignals.caught();
    // The engine stopped itself: the song ended, or the device stopped taking buffers.
    const bool lost = engine.DeviceLost != 0;
    const bool ended = engine.Playing == 0 && signal == 0 && !lost;
    // Also after the song's own end: waits until the device is closed and reports a failure
    // of that stop.
    try {
        engine.Stop();
    } catch (const std::runtime_error& error) {
        raiseDeviceFailure(input.name(), error);
    }
    status.finished(ended, elapsed());
    if (lost) {
        throw CommandError(input.name() + ": the sound device stopped working while playing");
    }
    return signal == SIGINT ? InterruptedStatus : 0;
}

} // namespace kvadron::ymtool
