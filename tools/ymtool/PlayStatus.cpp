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
    : out_(out), terminal_(terminal), duration_(duration), loop_(loop) {}

PlayStatus::~PlayStatus() {
    if (counterOpen_) {
        std::fputs("\n", out_);
        std::fflush(out_);
    }
}

void PlayStatus::started(const std::string& name, const std::string& author) {
    line(author.empty() ? "playing " + name : "playing " + name + " by " + author);
}

void PlayStatus::playing(std::chrono::milliseconds elapsed) {
    if (terminal_) {
        drawCounter(elapsed);
    }
}

void PlayStatus::finished(bool ended, std::chrono::milliseconds elapsed) {
    const std::chrono::milliseconds at = ended ? duration_ : shown(elapsed);
    if (terminal_) {
        drawCounter(at);
        counterOpen_ = false;
        std::fputs("\n", out_);
        std::fflush(out_);
        return;
    }
    line((ended ? "ended at " : "stopped at ") + minutesSeconds(at));
}

std::chrono::milliseconds PlayStatus::shown(std::chrono::milliseconds elapsed) const {
    return loop_ ? elapsed : std::min(elapsed, duration_);
}

void PlayStatus::drawCounter(std::chrono::milliseconds elapsed) {
    std::string text = minutesSeconds(shown(elapsed)) + " / " + minutesSeconds(duration_);
    if (loop_) {
        text += " loop";
    }
    if (counterOpen_ && text == counter_) {
        return;
    }
    counter_ = text;
    counterOpen_ = true;
    std::fprintf(out_, "%s%s%s", LineStart, counter_.c_str(), ClearToLineEnd);
    std::fflush(out_);
}

void PlayStatus::line(const std::string& text) {
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

} // namespace kvadron::ymtool
