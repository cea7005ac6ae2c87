/*
 * Checks where ui::programIcon finds its picture: in an installed hicolor theme, or else among the
 * pictures built into the program. Both tests point Qt's theme search at a temporary folder
 * through ThemeSearchPaths before asking for the icon, so the icons installed on the machine do
 * not decide the result. The folder is declared before the guard, and so the search paths are
 * restored before the folder object is destroyed.
 */
#include "platform/qt/ProgramIcon.h"
#include "tests/support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QStringList>

#include <filesystem>

namespace kvadron::testing {
namespace {

// While the object lives, Qt looks for icon themes only in the given folders; the theme's name is
// left as the platform gives it (none, offscreen).
class ThemeSearchPaths {
public:
    explicit ThemeSearchPaths(const QStringList& paths)
        : Previous(QIcon::themeSearchPaths()), PreviousTheme(QIcon::themeName()) {
        // The search paths belong to the whole process, so the old ones are saved in the
        // initialiser list before this call overwrites them.
        QIcon::setThemeSearchPaths(paths);
    }
    ~ThemeSearchPaths() {
        QIcon::setThemeSearchPaths(Previous);
        QIcon::setThemeName(PreviousTheme);
    }
    // A copy would restore the settings a second time, perhaps in the middle of another test.
    ThemeSearchPaths(const ThemeSearchPaths&) = delete;
    ThemeSearchPaths& operator=(const ThemeSearchPaths&) = delete;

private:
    QStringList Previous;
    QString PreviousTheme;
};

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// A hicolor theme as an install leaves it, holding one 48x48 icon of one colour.
void writeTheme(const std::filesystem::path& icons, const QColor& colour) {
    const std::filesystem::path theme = icons / "hicolor";
    std::filesystem::create_directories(theme / "48x48" / "apps");
    // Qt learns from index.theme which folders hold icons and of what size; without it the hicolor
    // folder is no usable theme.
    writeBytes(theme / "index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                                      "[48x48/apps]\nSize=48\nType=Fixed\n");
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(qtPath(theme / "48x48" / "apps" / "kvadron.png"), "PNG"));
}

QColor centreOf(const QIcon& icon, int size) {
    // The pixmap may come out smaller than asked for, so the centre is taken from the size it
    // really has.
    const QImage image = icon.pixmap(size, size).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(ProgramIconTest, TheInstalledThemesIconComesFirst) {
    const TempFolder icons;
    writeTheme(icons.path(), QColor(0, 255, 0));
    const ThemeSearchPaths paths({qtPath(icons.path())});
    const QIcon icon = ui::programIcon(QStringLiteral("kvadron"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(centreOf(icon, 48), QColor(0, 255, 0));
}

TEST(ProgramIconTest, WithoutAnInstallTheBuiltInIconsServeEverySize) {
    const TempFolder noIcons;
    const ThemeSearchPaths paths({qtPath(noIcons.path())});
    const QIcon icon = ui::programIcon(QStringLiteral("kvadron"));
    ASSERT_FALSE(icon.isNull());
    for (const int size : {48, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        // The first arg() fills %1 and the second fills both %2, so size 48 gives
        // 48x48/apps/kvadron.png under the built-in folder.
        const QImage builtIn(
            QStringLiteral("%1/%2x%2/apps/kvadron.png").arg(ui::BuiltInIconFolder).arg(size));
        ASSERT_FALSE(builtIn.isNull()) << size;
        // QImage's equality also compares the pixel format, hence the conversion before comparing.
        EXPECT_EQ(icon.pixmap(size, size).toImage().convertToFormat(builtIn.format()), builtIn)
            << size;
    }
    EXPECT_TRUE(ui::programIcon(QStringLiteral("no-such-program")).isNull());
}

} // namespace
} // namespace kvadron::testing
