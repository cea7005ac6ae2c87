#include "scores/records/RecordsFile.h"

#include "platform/text/FileLock.h"
#include "platform/text/TextFile.h"

#include <algorithm>

namespace kvadron {

RecordsTable recordsFromLines(const std::vector<std::string>& lines) {
    RecordsTable table;
    const auto count = std::min<std::size_t>(lines.size(), RecordCount);
    std::copy_n(lines.begin(), count, table.begin());
    return table;
}

RecordsTable readRecords(const std::filesystem::path& file) {
    return recordsFromLines(readTextLines(file, RecordCount, RecordLineLimit));
}

void writeRecords(const std::filesystem::path& file, const RecordsTable& table) {
    replaceTextFile(file, std::vector<std::string>(table.begin(), table.end()));
}

RecordsLineCount insertIntoRecordsFile(const std::filesystem::path& file, const std::string& entry,
                                       std::chrono::milliseconds patience) {
    const FileLock turn(file, patience);
    const TextFileLines read = readTextFile(file, TextLimits{.KeepLines = RecordCount,
                                                             .LineBytes = RecordLineLimit,
                                                             .CountBytes = RecordsCountedBytes});
    if (read.LongLine != 0) {
        throw longLineError(file, read.LongLine, RecordLineLimit);
    }
    writeRecords(file, insertEntry(recordsFromLines(read.Lines), entry));
    return RecordsLineCount{read.LineCount, read.MoreFollows};
}

} // namespace kvadron
