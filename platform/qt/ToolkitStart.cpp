#include "platform/qt/ToolkitStart.h"

#include "platform/qt/StartFailureReason.h"

#include <QMessageLogContext>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kvadron::ui {

namespace {

std::optional<std::string> copy(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

const char* text(const std::optional<std::string>& copied) {
    return copied ? copied->c_str() : nullptr;
}

} // namespace

ToolkitStart::ToolkitStart(std::string program) : Program(std::move(program)) {
    Current_ = this;
    Previous = qInstallMessageHandler(&ToolkitStart::handle);
}

ToolkitStart::~ToolkitStart() {
    finish();
}

void ToolkitStart::finish() {
    if (Current_ != this) {
        return;
    }
    qInstallMessageHandler(Previous);
    Current_ = nullptr;
    const threads::MutexLock lock(Mutex);
    for (const HeldMessage& message : Held) {
        const QMessageLogContext context(text(message.File), message.Line, text(message.Function),
                                         text(message.Category));
        Previous(message.Type, context, message.Text);
    }
    Held.clear();
}

void ToolkitStart::handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (Current_ == nullptr) {
        return; // sent while finishing; nothing waits for it
    }
    ToolkitStart& start = *Current_;
    const threads::MutexLock lock(start.Mutex);
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", start.Program.c_str(),
                     start.reasonFor(text).toLocal8Bit().constData());
        std::fflush(stdout);
        // Not exit(): the toolkit is half made, and nothing of the program exists yet.
        std::_Exit(1);
    }
    start.Held.push_back({type, copy(context.file), context.line, copy(context.function),
                          copy(context.category), text});
}

QString ToolkitStart::reasonFor(const QString& fatal) const {
    std::vector<StartMessage> messages;
    messages.reserve(Held.size());
    for (const HeldMessage& message : Held) {
        messages.push_back({message.Type, message.Category.value_or(std::string()), message.Text});
    }
    // The display the Wayland platform read, as the toolkit gave up on it.
    return startFailureReason(messages, fatal, qEnvironmentVariable("WAYLAND_DISPLAY"));
}

} // namespace kvadron::ui
