/*
 * Supplies the wording for file error messages: a reason for an errno value and a readable name
 * for the file. Common errors have fixed texts; the rest fall back to the C library's.
 */
#include "tools/ymtool/FileReason.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace kvadron::ymtool {

std::string fileReason(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return "no such file";
    case EISDIR:
        return "is a directory";
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOSPC:
        return "no space left on the device";
    case EDQUOT:
        return "disk quota exceeded";
    case EFBIG:
        return "file too large (over the file-size limit)";
    case EROFS:
        return "read-only file system";
    case ENOTDIR:
        return "a part of the path is not a directory";
    default:
        break;
    }
    // Copied into a string before the change, as strerror's own buffer must not be modified. Only
    // the first letter is lowered: "Input/output error" becomes "input/output error".
    std::string text = std::strerror(errorNumber);
    if (!text.empty()) {
        // The cast matters because tolower is undefined for negative char values.
        text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
    }
    return text;
}

std::string displayName(std::string_view name, bool output) {
    if (name == "-") {
        return output ? "standard output" : "standard input";
    }
    return std::string(name);
}

} // namespace kvadron::ymtool
