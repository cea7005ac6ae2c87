// Entry point of the window tests: one application object that outlives every test and is
// gone before the toolkit's own globals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Квадрон"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
