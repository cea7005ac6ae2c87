// Feeds arbitrary bytes to the records reader, the score reading and the insertion: the
// insertion must keep every entry but the lowest and give a table in order of falling score,
// older entries first among equals. A name of the input also goes through the code page.
#include "platform/text/Cp1251.h"
#include "platform/text/TextFile.h"
#include "scores/records/RecordsFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = kvadron::splitTextLines(text, kvadron::RecordCount + 1);
    const auto table = kvadron::recordsFromLines(lines);
    const std::string entry =
        lines.size() > kvadron::RecordCount ? lines[kvadron::RecordCount] : std::string(text);

    const auto result = kvadron::insertEntry(table, entry);

    std::vector<std::string> expected(table.begin(), table.end());
    expected.push_back(entry);
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return kvadron::recordScore(a) > kvadron::recordScore(b);
    });
    if (!std::equal(result.begin(), result.end(), expected.begin())) {
        std::abort();
    }

    // Names of any bytes: the code page round trip is lossless, and a name without digits or
    // "-" that leaves room for the score reads back the score it was given.
    if (kvadron::toCp1251(kvadron::fromCp1251(entry)) != entry) {
        std::abort();
    }
    const std::int32_t score =
        size >= 4
            ? static_cast<std::int32_t>(std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                        std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24)
            : 0;
    std::string name = entry.substr(0, 8);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; }, '_');
    if (kvadron::recordScore(kvadron::makeRecordEntry(name, score)) != score) {
        std::abort();
    }
    return 0;
}
