#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kvadron::ymtool {

// "mm:ss" of a time, the seconds cut down (minutes go past 99 if they must).
std::string minutesSeconds(std::chrono::milliseconds time);

// What `ymtool play` tells while it plays. On a terminal: the song line, then a counter of the
// time played (the samples the device has played, not the wall clock) redrawn in place; on
// anything else (a log, a pipe) plain lines only, so that the output reads the same in a file.
class PlayStatus {
public:
    PlayStatus(std::FILE* out, bool terminal, std::chrono::milliseconds duration, bool loop);
    // Ends a counter line that finish did not, so that an error lands on a fresh line.
    ~PlayStatus();
    PlayStatus(const PlayStatus&) = delete;
    PlayStatus& operator=(const PlayStatus&) = delete;

    void started(const std::string& name, const std::string& author);
    // Redraws the counter when the shown second changes; nothing off a terminal.
    void playing(std::chrono::milliseconds played);
    // The song ran to its end (`ended`) or was stopped after `played`.
    void finished(bool ended, std::chrono::milliseconds played);

private:
    // A looping song plays on past its length; one that does not cannot be heard past it.
    std::chrono::milliseconds shown(std::chrono::milliseconds played) const;
    void drawCounter(std::chrono::milliseconds played);
    void line(const std::string& text);

    std::FILE* Out;
    bool Terminal;
    std::chrono::milliseconds Duration;
    bool Loop;
    std::string Counter;      // what the counter line shows now
    bool CounterOpen = false; // the counter line has no newline yet
};

} // namespace kvadron::ymtool
