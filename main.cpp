// Квадрон: the main window and the records window on the Qt event loop.
#include "game/AsyncMusicPlayer.h"
#include "game/EngineMusicPlayer.h"
#include "game/Unit1.h"
#include "game/datafolder/CommandLine.h"
#include "game/datafolder/DataFolder.h"
#include "game/datafolder/DataFolderMessages.h"
#include "game/datafolder/DisplayCheck.h"
#include "game/datafolder/ProgramEnvironment.h"
#include "game/datafolder/Usage.h"
#include "platform/audio/SdlWaveOut.h"
#include "platform/gamepad/SdlGamepads.h"
#include "platform/qt/GamepadInput.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/ToolkitStart.h"
#include "platform/qt/ToolkitTranslation.h"
#include "platform/qt/WindowThreadPost.h"
#include "platform/threads/ThreadStacks.h"
#include "platform/ui/ClockRandomSource.h"
#include "scores/Unit2.h"

#include <QApplication>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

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

// Help or version text that did not reach standard output (a full disk) is a failure, not 0.
int afterPrinting() {
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    std::fputs(kvadron::standardOutputFailureMessage(errno != 0 ? errno : EIO).c_str(), stderr);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // Before any thread starts, the toolkit's and SDL's among them.
    kvadron::threads::setThreadStackSize(kvadron::threads::GameThreadStackBytes);
    kvadron::ProgramEnvironment environment = kvadron::currentEnvironment();
    // Before the application object, which needs a display.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    switch (kvadron::requestOf(arguments)) {
    case kvadron::CommandLineRequest::Help:
        std::fputs(kvadron::usageText(environment).c_str(), stdout);
        return afterPrinting();
    case kvadron::CommandLineRequest::Version:
        std::fputs(kvadron::versionText().c_str(), stdout);
        return afterPrinting();
    case kvadron::CommandLineRequest::Play:
        break;
    }
    if (const auto options = kvadron::gameOptionsOf(arguments, kvadron::ToolkitOptions::Present);
        !options.UsageError.empty()) {
        std::fputs(options.UsageError.c_str(), stderr);
        return kvadron::UsageErrorStatus;
    }
    if (const auto noDisplay =
            kvadron::noDisplayMessage(kvadron::currentDisplayEnvironment(), arguments)) {
        std::fputs(noDisplay->c_str(), stderr);
        return 1;
    }

    kvadron::ui::ToolkitStart toolkitStart("kvadron");
    QApplication application(argc, argv);
    toolkitStart.finish();
    // The game speaks Russian only, so the toolkit's own buttons and dialogs do too.
    const kvadron::ui::ToolkitTranslation toolkitTranslation;
    QApplication::setApplicationName(QStringLiteral("Квадрон"));
    // Lets desktops match the window to its menu entry and icon; the icon itself is for those
    // that do not (task bars, window switchers).
    QGuiApplication::setDesktopFileName(QStringLiteral("kvadron"));
    QApplication::setWindowIcon(kvadron::ui::programIcon(QStringLiteral("kvadron")));
    // The application object has taken out the toolkit's own options: what is left is the
    // game's, or an option of a toolkit plugin that was not loaded.
    const std::vector<std::string_view> gameArguments(argv + 1, argv + argc);
    const auto options = kvadron::gameOptionsOf(gameArguments, kvadron::ToolkitOptions::TakenOut);
    if (!options.UsageError.empty()) {
        std::fputs(options.UsageError.c_str(), stderr);
        return kvadron::UsageErrorStatus;
    }
    environment.ChosenFolder = options.DataFolder;

    kvadron::ui::QtDialogs dialogs;
    std::optional<kvadron::DataFolder> dataFolder;
    try {
        dataFolder = kvadron::enterDataFolder(environment);
    } catch (const kvadron::DataFolderError& error) {
        return failStartUp(dialogs, error.what());
    }

    kvadron::ui::ClockRandomSource random;
    // The pads, through SDL: started before the music, which starts SDL's sound on a thread of
    // its own, since SDL's start-up must not run on two threads at once. Without them (no SDL)
    // the game plays from the keyboard alone.
    std::string noGamepads;
    std::unique_ptr<kvadron::gamepad::GamepadSource> gamepads =
        kvadron::gamepad::SdlGamepads::open(noGamepads);
    // The sound card; declared before the windows, so the music player that the main window
    // owns has stopped streaming and gone before the device layer goes. Its failures are told
    // in the game's language.
    kvadron::audio::SdlWaveOut soundCard(kvadron::audio::TextLanguage::Russian);
    kvadron::TForm1 form1(dialogs, random, [&soundCard] {
        // The engine on a thread of its own: the window never waits for the sound system.
        return std::make_unique<kvadron::AsyncMusicPlayer>(
            std::make_unique<kvadron::EngineMusicPlayer>(soundCard),
            kvadron::ui::postToWindowThread);
    });
    form1.setSavedGamesFolder(dataFolder->SavedGames.string());
    kvadron::TForm2 form2(dialogs, form1);
    form1.setRecordsWindow(form2);
    form1.showCentred();
    std::optional<kvadron::ui::GamepadInput> gamepadInput;
    if (gamepads) {
        gamepadInput.emplace(
            std::move(gamepads), form1,
            kvadron::ui::GamepadCommands{[&form1] { form1.SpeedButton1.click(); },
                                         [&form1] { form1.SpeedButton4.click(); }});
    }
    return QApplication::exec();
}
