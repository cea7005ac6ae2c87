#include "game/datafolder/DataFolderMessages.h"

#include "game/datafolder/DataFolder.h"
#include "platform/text/SystemErrorText.h"

#include <cerrno>

namespace kvadron {

std::string missingGameFilesMessage(const std::filesystem::path& installedFolder,
                                    const std::vector<std::string_view>& missing) {
    std::string names;
    for (const std::string_view name : missing) {
        names += names.empty() ? "" : ", ";
        names += name;
    }
    return "Не найдены файлы игры.\nВ папке установки " + quotedFileName(installedFolder) +
           " нет: " + names +
           ".\nИгру с файлами в другой папке запускают так: kvadron --data ПАПКА.";
}

std::string noHomeFolderMessage() {
    return "Некуда записывать рекорды: не задана ни переменная XDG_DATA_HOME, ни домашняя "
           "папка (HOME).";
}

std::string cannotCreateFolderMessage(const std::filesystem::path& folder, int errorNumber) {
    // A file in the folder's place reports EEXIST, which reads as nonsense to the player.
    const int reason = errorNumber == EEXIST ? ENOTDIR : errorNumber;
    return fileErrorMessage("Не удалось создать папку игры", folder, reason) +
           ".\nВ ней хранятся рекорды; где ей быть, задаёт переменная XDG_DATA_HOME "
           "(по умолчанию ~/.local/share).";
}

std::string cannotReadMessage(const std::filesystem::path& file, int errorNumber) {
    return fileErrorMessage("Не удалось прочитать файл", file, errorNumber);
}

std::string cannotWriteMessage(const std::filesystem::path& file, int errorNumber) {
    return fileErrorMessage("Не удалось записать файл", file, errorNumber);
}

std::string lostWorkingFolderMessage(const std::filesystem::path& folder, int errorNumber) {
    constexpr std::string_view WhatFailed = "Не удалось открыть рабочую папку";
    std::string message(WhatFailed);
    if (!folder.empty()) {
        message = fileErrorMessage(WhatFailed, folder, errorNumber);
    } else if (errorNumber != 0) {
        message += ": " + systemErrorReason(errorNumber);
    }
    return message + ".\nНеустановленная игра берёт свои файлы из папки, в которой её запустили.";
}

std::string cannotEnterFolderMessage(const std::filesystem::path& folder, int errorNumber) {
    return fileErrorMessage("Не удалось перейти в папку игры", folder, errorNumber);
}

} // namespace kvadron
