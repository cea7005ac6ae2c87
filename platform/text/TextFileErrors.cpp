#include "platform/text/TextFileErrors.h"

#include "platform/text/SystemErrorText.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace kvadron {
namespace {

constexpr std::string_view OpenFailed = "Не удалось открыть файл";
constexpr std::string_view ReadFailed = "Не удалось прочитать файл";
constexpr std::string_view WriteFailed = "Не удалось записать файл";

InOutError refusal(std::string_view whatFailed, const std::filesystem::path& file,
                   std::string_view reason) {
    std::string message(whatFailed);
    message.append(" ").append(quotedFileName(file)).append(": ").append(reason);
    return InOutError(message);
}

} // namespace

InOutError openError(const std::filesystem::path& file, int errorNumber) {
    return InOutError(fileErrorMessage(OpenFailed, file, errorNumber));
}

InOutError openError(const std::filesystem::path& file, std::string_view reason) {
    return refusal(OpenFailed, file, reason);
}

InOutError readError(const std::filesystem::path& file, int errorNumber) {
    return InOutError(fileErrorMessage(ReadFailed, file, errorNumber));
}

InOutError readError(const std::filesystem::path& file, std::string_view reason) {
    return refusal(ReadFailed, file, reason);
}

InOutError writeError(const std::filesystem::path& file, int errorNumber) {
    return InOutError(fileErrorMessage(WriteFailed, file, errorNumber));
}

InOutError writeError(const std::filesystem::path& file, std::string_view reason) {
    return refusal(WriteFailed, file, reason);
}

void requireRegularFile(const std::filesystem::path& file, mode_t mode) {
    if (S_ISDIR(mode)) {
        throw openError(file, EISDIR);
    }
    if (!S_ISREG(mode)) {
        throw openError(file, NotARegularFile);
    }
}

} // namespace kvadron
