#include "platform/text/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace kvadron {
namespace {

std::string reasonOf(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return "файл или папка не найдены";
    case EACCES:
    case EPERM:
        return "нет доступа";
    case ENOSPC:
    case EDQUOT:
        return "на диске нет места";
    case EFBIG:
        return "файл слишком велик";
    case EISDIR:
        return "это папка, а не файл";
    case ENOTDIR:
        return "часть пути не является папкой";
    case EROFS:
        return "диск доступен только для чтения";
    case ENAMETOOLONG:
        return "слишком длинное имя";
    case EIO:
        return "ошибка ввода-вывода";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов";
    case ENOMEM:
        return "недостаточно памяти";
    case EAGAIN:
        return "системе не хватает ресурсов";
    default:
        return std::strerror(errorNumber);
    }
}

} // namespace

std::string systemErrorReason(int errorNumber) {
    return reasonOf(errorNumber);
}

std::string quotedFileName(const std::filesystem::path& file) {
    return "«" + file.string() + "»";
}

std::string fileErrorMessage(std::string_view whatFailed, const std::filesystem::path& file,
                             int errorNumber) {
    std::string message(whatFailed);
    message += " ";
    message += quotedFileName(file);
    if (errorNumber != 0) {
        message += ": ";
        message += reasonOf(errorNumber);
    }
    return message;
}

} // namespace kvadron
