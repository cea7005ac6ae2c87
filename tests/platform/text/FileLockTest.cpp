#include "platform/text/FileLock.h"
#include "platform/text/FileErrors.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

namespace kvadron {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds NoPatience{0};

TEST(FileLock, IsHeldForAsLongAsItsObjectLivesEvenOnAReadOnlyFile) {
    testing::TempFolder folder;
    const auto file = folder.write("res.res", "table\r\n");
    fs::permissions(file, fs::perms::owner_read);
    std::optional<FileLock> held(std::in_place, file, NoPatience);
    try {
        const FileLock second(file, NoPatience);
        ADD_FAILURE() << "locked twice";
    } catch (const InOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Не удалось записать файл «" + file.string() +
                                                 "»: файл занят другой запущенной игрой");
    }
    held.reset();
    EXPECT_NO_THROW(FileLock(file, NoPatience));
}

TEST(FileLock, AMissingFileIsAnOpenErrorAndIsNotCreated) {
    testing::TempFolder folder;
    const auto file = folder / "res.res";
    try {
        const FileLock lock(file, NoPatience);
        ADD_FAILURE() << "locked a missing file";
    } catch (const InOutError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Не удалось открыть файл «" + file.string() + "»: файл или папка не найдены");
    }
    EXPECT_FALSE(fs::exists(file));
}

} // namespace
} // namespace kvadron
