#include "tools/ymtool/PlayStatus.h"

#include <algorithm>
#include <array>

namespace kvadron::ymtool {

namespace {

// Back to the line's start; after the text, erase what a longer earlier text left.
constexpr const char* LineStart = "\r";
constexpr const char* ClearToLineEnd = "\x1b[K";

} // namespace

std::string minutesSeconds(std::chrono::milliseconds time) {
    const auto seconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(time).count());
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%02lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text.data();
}

PlayStatus::PlayStatus(std::FILE* out, bool terminal, std::chrono::milliseconds duration, bool loop)
    : Out(out), Terminal(terminal), Duration(duration), Loop(loop) {}

PlayStatus::~PlayStatus() {
    if (CounterOpen) {
        std::fputs("\n", Out);
        std::fflush(Out);
    }
}

void PlayStatus::started(const std::string& name, const std::string& author) {
    line(author.empty() ? "playing " + name : "playing " + name + " by " + author);
}

void PlayStatus::playing(std::chrono::milliseconds played) {
    if (Terminal) {
        drawCounter(played);
    }
}

void PlayStatus::finished(bool ended, std::chrono::milliseconds played) {
    const std::chrono::milliseconds at = ended ? Duration : shown(played);
    if (Terminal) {
        drawCounter(at);
        CounterOpen = false;
        std::fputs("\n", Out);
        std::fflush(Out);
        return;
    }
    line((ended ? "ended at " : "stopped at ") + minutesSeconds(at));
}

std::chrono::milliseconds PlayStatus::shown(std::chrono::milliseconds played) const {
    return Loop ? played : std::min(played, Duration);
}

void PlayStatus::drawCounter(std::chrono::milliseconds played) {
    std::string text = minutesSeconds(shown(played)) + " / " + minutesSeconds(Duration);
    if (Loop) {
        text += " loop";
    }
    if (CounterOpen && text == Counter) {
        return;
    }
    Counter = text;
    CounterOpen = true;
    std::fprintf(Out, "%s%s%s", LineStart, Counter.c_str(), ClearToLineEnd);
    std::fflush(Out);
}

void PlayStatus::line(const std::string& text) {
    std::fprintf(Out, "%s\n", text.c_str());
    std::fflush(Out);
}

} // namespace kvadron::ymtool
