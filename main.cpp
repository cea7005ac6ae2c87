// Квадрон: the main window and the records window on the Qt event loop.
#include "game/EngineMusicPlayer.h"
#include "game/Unit1.h"
#include "platform/audio/SdlWaveOut.h"
#include "platform/qt/ClockRandomSource.h"
#include "platform/qt/QtDialogs.h"
#include "scores/Unit2.h"

#include <QApplication>
#include <QString>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Квадрон"));

    kvadron::ui::QtDialogs dialogs;
    kvadron::ui::ClockRandomSource random;
    // The sound card; declared before the windows, so the music player that the main window
    // owns has stopped streaming and gone before the device layer goes.
    kvadron::audio::SdlWaveOut soundCard;
    kvadron::TForm1 form1(dialogs, random, [&soundCard] {
        return std::make_unique<kvadron::EngineMusicPlayer>(soundCard);
    });
    kvadron::TForm2 form2(dialogs, form1);
    form1.setRecordsWindow(form2);
    form1.Show();
    return QApplication::exec();
}
