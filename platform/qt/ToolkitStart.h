#pragma once

#include "platform/threads/Mutex.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string>
#include <vector>

class QMessageLogContext;

namespace kvadron::ui {

// While the application object starts, the toolkit's messages are held back. When it cannot
// open a window (a display that does not answer, a platform that will not load) it ends with a
// fatal message and an abort; the program ends instead with one line that names the first
// reason the platform gave, and status 1. Once started, the held messages go on to the usual
// handler. One at a time.
class ToolkitStart {
public:
    // `program` starts the line: "<program>: cannot open a window: <reason>".
    explicit ToolkitStart(std::string program);
    ToolkitStart(const ToolkitStart&) = delete;
    ToolkitStart& operator=(const ToolkitStart&) = delete;
    ~ToolkitStart();

    // The toolkit has started: its messages go where they always go, the held ones first.
    void finish() EXCLUDES(Mutex);

private:
    struct HeldMessage {
        QtMsgType Type;
        std::optional<std::string> File;
        int Line;
        std::optional<std::string> Function;
        std::optional<std::string> Category;
        QString Text;
    };

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    // The platform's own words (such as "could not connect to display :9"), or the package
    // that a missing platform comes in (startFailureReason).
    QString reasonFor(const QString& fatal) const REQUIRES(Mutex);

    static inline ToolkitStart* Current_ = nullptr;
    std::string Program;
    QtMessageHandler Previous = nullptr;
    threads::Mutex Mutex;
    std::vector<HeldMessage> Held GUARDED_BY(Mutex);
};

} // namespace kvadron::ui
