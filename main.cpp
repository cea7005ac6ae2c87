// Квадрон: the main window and the records window on the Qt event loop.
#include "game/EngineMusicPlayer.h"
#include "game/Unit1.h"
#include "game/datafolder/DataFolder.h"
#include "game/datafolder/DataFolderMessages.h"
#include "game/datafolder/DisplayCheck.h"
#include "game/datafolder/ProgramEnvironment.h"
#include "game/datafolder/Usage.h"
#include "platform/audio/SdlWaveOut.h"
#include "platform/qt/QtDialogs.h"
#include "platform/ui/ClockRandomSource.h"
#include "scores/Unit2.h"

#include <QApplication>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// While the application object starts, the toolkit's messages are held back. When it cannot
// open a window (a display that does not answer, a platform that will not load) it ends with a
// fatal message and an abort; the game ends instead with one line that names the first reason
// the platform gave, and status 1. Once started, the held messages go on to the usual handler.
class ToolkitStart {
public:
    ToolkitStart() {
        Current_ = this;
        Previous_ = qInstallMessageHandler(&ToolkitStart::handle);
    }
    ToolkitStart(const ToolkitStart&) = delete;
    ToolkitStart& operator=(const ToolkitStart&) = delete;
    ~ToolkitStart() { finish(); }

    // The toolkit has started: its messages go where they always go, the held ones first.
    void finish() {
        if (Current_ != this) {
            return;
        }
        qInstallMessageHandler(Previous_);
        Current_ = nullptr;
        const std::lock_guard lock(Mutex_);
        for (const HeldMessage& message : Held_) {
            const QMessageLogContext context(text(message.File), message.Line,
                                             text(message.Function), text(message.Category));
            Previous_(message.Type, context, message.Text);
        }
        Held_.clear();
    }

private:
    struct HeldMessage {
        QtMsgType Type;
        std::optional<std::string> File;
        int Line;
        std::optional<std::string> Function;
        std::optional<std::string> Category;
        QString Text;
    };

    static std::optional<std::string> copy(const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    }
    static const char* text(const std::optional<std::string>& copied) {
        return copied ? copied->c_str() : nullptr;
    }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (Current_ == nullptr) {
            return; // sent while finishing; nothing waits for it
        }
        ToolkitStart& start = *Current_;
        const std::lock_guard lock(start.Mutex_);
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "kvadron: cannot open a window: %s\n",
                         start.reasonFor(text).toLocal8Bit().constData());
            std::fflush(stdout);
            // Not exit(): the toolkit is half made, and nothing of the game exists yet.
            std::_Exit(1);
        }
        start.Held_.push_back({type, copy(context.file), context.line, copy(context.function),
                               copy(context.category), text});
    }

    // The platform's own words (such as "could not connect to display :9"), else the first line
    // of the toolkit's fatal message.
    QString reasonFor(const QString& fatal) const {
        for (const HeldMessage& message : Held_) {
            if (message.Category && message.Category->starts_with("qt.qpa")) {
                return message.Text;
            }
        }
        return fatal.section(QLatin1Char('\n'), 0, 0);
    }

    static inline ToolkitStart* Current_ = nullptr;
    QtMessageHandler Previous_ = nullptr;
    std::mutex Mutex_;
    std::vector<HeldMessage> Held_;
};

// The offscreen and minimal platforms show nothing to anyone: a box there would wait forever
// for a click.
bool hasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The game cannot play without its files: the reason goes to the terminal and into one error
// box, and the program ends.
int failStartUp(kvadron::ui::Dialogs& dialogs, const std::string& message) {
    std::fprintf(stderr, "kvadron: %s\n", message.c_str());
    if (hasScreen()) {
        dialogs.showError(message);
    }
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const kvadron::ProgramEnvironment environment = kvadron::currentEnvironment();
    // Before the application object, which needs a display.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    switch (kvadron::requestOf(arguments)) {
    case kvadron::CommandLineRequest::Help:
        std::fputs(kvadron::usageText(environment).c_str(), stdout);
        return 0;
    case kvadron::CommandLineRequest::Version:
        std::fputs(kvadron::versionText().c_str(), stdout);
        return 0;
    case kvadron::CommandLineRequest::Play:
        break;
    }
    if (const auto noDisplay =
            kvadron::noDisplayMessage(kvadron::currentDisplayEnvironment(), arguments)) {
        std::fputs(noDisplay->c_str(), stderr);
        return 1;
    }

    ToolkitStart toolkitStart;
    QApplication application(argc, argv);
    toolkitStart.finish();
    QApplication::setApplicationName(QStringLiteral("Квадрон"));
    // Lets desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kvadron"));
    // The application object has taken out the toolkit's own options; the game has none.
    if (argc > 1) {
        std::fputs(kvadron::unknownArgumentMessage(argv[1]).c_str(), stderr);
        return 2;
    }

    kvadron::ui::QtDialogs dialogs;
    std::optional<kvadron::DataFolder> dataFolder;
    try {
        dataFolder = kvadron::enterDataFolder(environment);
    } catch (const kvadron::DataFolderError& error) {
        return failStartUp(dialogs, error.what());
    }

    kvadron::ui::ClockRandomSource random;
    // The sound card; declared before the windows, so the music player that the main window
    // owns has stopped streaming and gone before the device layer goes. Its failures are told
    // in the game's language.
    kvadron::audio::SdlWaveOut soundCard(kvadron::audio::TextLanguage::Russian);
    kvadron::TForm1 form1(dialogs, random, [&soundCard] {
        return std::make_unique<kvadron::EngineMusicPlayer>(soundCard);
    });
    form1.setSavedGamesFolder(dataFolder->SavedGames.string());
    kvadron::TForm2 form2(dialogs, form1);
    form1.setRecordsWindow(form2);
    form1.showCentred();
    return QApplication::exec();
}
