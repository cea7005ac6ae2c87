#include "game/datafolder/DataFolderMessages.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kvadron::testing {
namespace {

TEST(DataFolderMessagesTest, EachFailureSaysWhatWhereAndWhyInTheGamesLanguage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {missingGameFilesMessage("/usr/share/kvadron", {"korobka.ym", "res.res"}),
         "Не найдены файлы игры.\nВ папке установки «/usr/share/kvadron» нет: korobka.ym, "
         "res.res.\nИгру с файлами в другой папке запускают так: kvadron --data ПАПКА."},
        {cannotCreateFolderMessage("/f/data/kvadron", ENOTDIR),
         "Не удалось создать папку игры «/f/data/kvadron»: часть пути не является папкой.\n"
         "В ней хранятся рекорды; где ей быть, задаёт переменная XDG_DATA_HOME "
         "(по умолчанию ~/.local/share)."},
        // A file in the folder's place is reported as not being a folder.
        {cannotCreateFolderMessage("/d/kvadron", EEXIST),
         cannotCreateFolderMessage("/d/kvadron", ENOTDIR)},
        {cannotReadMessage("/usr/share/kvadron/img.bmp", EACCES),
         "Не удалось прочитать файл «/usr/share/kvadron/img.bmp»: нет доступа"},
        {cannotWriteMessage("/d/kvadron/over.ym", ENOSPC),
         "Не удалось записать файл «/d/kvadron/over.ym»: на диске нет места"},
        {cannotEnterFolderMessage("/d/kvadron", EACCES),
         "Не удалось перейти в папку игры «/d/kvadron»: нет доступа"},
        {lostWorkingFolderMessage("/home/p/gone", ENOENT),
         "Не удалось открыть рабочую папку «/home/p/gone»: файл или папка не найдены.\n"
         "Неустановленная игра берёт свои файлы из папки, в которой её запустили."},
        // Without a name the reason is still told, and neither leaves an empty «».
        {lostWorkingFolderMessage("", EACCES),
         "Не удалось открыть рабочую папку: нет доступа.\n"
         "Неустановленная игра берёт свои файлы из папки, в которой её запустили."},
        {lostWorkingFolderMessage("", 0),
         "Не удалось открыть рабочую папку.\n"
         "Неустановленная игра берёт свои файлы из папки, в которой её запустили."},
        {noHomeFolderMessage(), "Некуда записывать рекорды: не задана ни переменная "
                                "XDG_DATA_HOME, ни домашняя папка (HOME)."},
    };
    for (const auto& [message, expected] : cases) {
        EXPECT_EQ(message, expected);
    }
}

} // namespace
} // namespace kvadron::testing
