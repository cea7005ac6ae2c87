// The toolkit-free parts of the windows: file dialog components, the handler guard and the
// random source. No Qt here, so these run in the core and sanitizer builds.
#include "platform/ui/ClockRandomSource.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/HandlerGuard.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace kvadron::ui {
namespace {

TEST(FileDialogs, PassTheirSettingsAndKeepTheChosenName) {
    testing::ScriptedDialogs dialogs;
    OpenDialog open(dialogs, "Файлы квадрона|*.kvd", ofHideReadOnly | ofNoChangeDir);
    dialogs.OpenNames = {std::string("/tmp/a.kvd"), std::nullopt};
    EXPECT_TRUE(open.execute());
    EXPECT_EQ(open.fileName(), "/tmp/a.kvd");
    EXPECT_FALSE(open.execute());
    EXPECT_EQ(dialogs.OpenSettings.at(0).Options, ofHideReadOnly | ofNoChangeDir);
}

TEST(FileDialogs, ACancelKeepsTheLastNameAndEachKindAsksItsOwnQuestion) {
    testing::ScriptedDialogs dialogs;
    SaveDialog save(dialogs, "A|*.a", ofNoReadOnlyReturn);
    dialogs.SaveNames = {std::string("/saves/one.a"), std::nullopt};
    ASSERT_TRUE(save.execute());
    EXPECT_FALSE(save.execute());
    EXPECT_EQ(save.fileName(), "/saves/one.a");
    EXPECT_TRUE(dialogs.OpenSettings.empty());
    ASSERT_EQ(dialogs.SaveSettings.size(), 2u);
    EXPECT_EQ(dialogs.SaveSettings[0].Filter, "A|*.a");
    EXPECT_EQ(dialogs.SaveSettings[0].Options, unsigned{ofNoReadOnlyReturn});
}

TEST(FileDialogs, TheInitialFolderHoldsForEveryLaterRun) {
    testing::ScriptedDialogs dialogs;
    OpenDialog open(dialogs, "A|*.a", 0);
    open.execute();
    open.setInitialDir("/home/player/saves");
    open.execute();
    open.execute();
    open.setInitialDir("");
    open.execute();
    std::vector<std::string> folders;
    for (const FileDialogSettings& settings : dialogs.OpenSettings) {
        folders.push_back(settings.InitialDir);
    }
    EXPECT_EQ(folders,
              (std::vector<std::string>{"", "/home/player/saves", "/home/player/saves", ""}));
}

TEST(HandlerGuard, AnErrorEndsTheHandlerThereAndIsShownWithItsText) {
    testing::ScriptedDialogs dialogs;
    std::vector<std::string> steps;
    runHandler(dialogs, [&] {
        steps.push_back("before");
        throw std::runtime_error("Не удалось открыть файл");
        steps.push_back("after");
    });
    runHandler(dialogs, [&] { steps.push_back("next handler"); });
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "next handler"}));
    EXPECT_EQ(dialogs.Errors, (std::vector<std::string>{"Не удалось открыть файл"}));
}

TEST(HandlerGuard, AShortageIsToldInWordsWithWhatWasBeingDone) {
    struct Case {
        std::function<void()> Failure;
        std::string Described;   // by the step that says what it does
        std::string Undescribed; // by the handler guard alone
    };
    const Case cases[] = {
        {[] { throw std::bad_alloc(); }, "Не удалось прочитать таблицу: недостаточно памяти",
         "Не удалось выполнить действие: недостаточно памяти"},
        {[] { throw std::system_error(EMFILE, std::generic_category()); },
         "Не удалось прочитать таблицу: открыто слишком много файлов",
         "Не удалось выполнить действие: открыто слишком много файлов"},
        {[] { throw std::system_error(EAGAIN, std::system_category(), "thread"); },
         "Не удалось прочитать таблицу: системе не хватает ресурсов",
         "Не удалось выполнить действие: системе не хватает ресурсов"},
        {[] { throw std::runtime_error("Не удалось открыть файл"); }, "Не удалось открыть файл",
         "Не удалось открыть файл"},
        {[] { throw 42; }, "Не удалось выполнить действие: неизвестная ошибка",
         "Не удалось выполнить действие: неизвестная ошибка"},
    };
    for (const Case& c : cases) {
        testing::ScriptedDialogs dialogs;
        runHandler(dialogs, [&] { whileDoing("Не удалось прочитать таблицу", c.Failure); });
        runHandler(dialogs, c.Failure);
        EXPECT_EQ(dialogs.Errors, (std::vector<std::string>{c.Described, c.Undescribed}));
    }
    EXPECT_EQ(whileDoing("Не удалось прочитать таблицу", [] { return 7; }), 7);
}

TEST(ClockRandomSource, DrawsEveryValueOfTheRangeAndNothingOutside) {
    ClockRandomSource random;
    random.randomize();
    for (const std::int32_t range : {1, 2, 7}) {
        std::vector<int> seen(static_cast<std::size_t>(range), 0);
        for (int draw = 0; draw < 1000; ++draw) {
            const std::int32_t value = random.next(range);
            ASSERT_GE(value, 0) << range;
            ASSERT_LT(value, range) << range;
            ++seen[static_cast<std::size_t>(value)];
        }
        for (std::size_t value = 0; value < seen.size(); ++value) {
            EXPECT_GT(seen[value], 0) << "range " << range << ", value " << value;
        }
    }
}

} // namespace
} // namespace kvadron::ui
