#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <string>

namespace kvadron::testing {

// The application object that QtTestMain.cpp makes for the whole test program.
inline QCoreApplication& qtApp() {
    return *QCoreApplication::instance();
}

// A fresh folder that is the working directory while the object lives.
class WorkingFolder {
public:
    WorkingFolder() : Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(Folder.path());
    }
    ~WorkingFolder() { std::filesystem::current_path(Previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    const std::filesystem::path& path() const { return Folder.path(); }

private:
    std::filesystem::path Previous;
    TempFolder Folder;
};

// Colours of the tile-sheet fixture: three flat tiles and a window-colour pixel at (33, 16).
inline const QColor FilledColour(10, 20, 30);
inline const QColor EmptyColour(200, 210, 220);
inline const QColor WindowColour(90, 100, 110);
inline const QColor BackgroundColour(255, 0, 255);

inline void writeTileSheet(const std::filesystem::path& file) {
    QImage sheet(51, 18, QImage::Format_RGB32);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 51; ++x) {
            sheet.setPixelColor(x, y,
                                x < 17   ? FilledColour
                                : x < 35 ? EmptyColour
                                         : BackgroundColour);
        }
    }
    sheet.setPixelColor(33, 16, WindowColour);
    sheet.save(QString::fromStdString(file.string()), "BMP");
}

// A records file of twenty entries that read as -1 (not drawn).
inline void writeEmptyRecords(const std::filesystem::path& file) {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += "..................-1\r\n";
    }
    writeBytes(file, text);
}

// Runs the action from the event loop as soon as it is entered (a modal window's loop).
inline void whenLoopRuns(std::function<void()> action) {
    QTimer::singleShot(0, qtApp().instance(), std::move(action));
}

} // namespace kvadron::testing
