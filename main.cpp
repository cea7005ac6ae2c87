// Квадрон: the main window and the records window on the Qt event loop.
#include "game/MusicPlayer.h"
#include "game/Unit1.h"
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
    kvadron::TForm1 form1(dialogs, random,
                          [] { return std::make_unique<kvadron::SilentMusicPlayer>(); });
    kvadron::TForm2 form2(dialogs, form1);
    form1.setRecordsWindow(form2);
    form1.Show();
    return QApplication::exec();
}
