// Building the code tables and decoding the codes that are longer than a table's width.
#include "player/CYmDecruncherCode.h"

#include "formats/Lh5Format.h"

#include <cstring>

namespace kvadron {

template <int MaxSymbols, int TableBits>
bool CodeTable<MaxSymbols, TableBits>::buildTable(std::span<const std::uint8_t> lengths) {
    Layout = canonicalCode(lengths);
    return placeCodes([&](auto place) { forEachCode(lengths, Layout, place); });
}

template <int MaxSymbols, int TableBits>
bool CodeTable<MaxSymbols, TableBits>::buildTable(std::span<const std::uint8_t> lengths,
                                                  std::span<const std::uint16_t> inUse) {
    Layout = canonicalCode(lengths, inUse);
    return placeCodes([&](auto place) { forEachCode(lengths, inUse, Layout, place); });
}

template <int MaxSymbols, int TableBits>
template <typename ForEachCode>
bool CodeTable<MaxSymbols, TableBits>::placeCodes(ForEachCode forEachCode) {
    if (!Layout.complete()) {
        return false;
    }
    int longer = 0;
    for (int length = TableBits + 1; length <= LongestCode; ++length) {
        FirstLonger[static_cast<std::size_t>(length)] = static_cast<std::uint16_t>(longer);
        longer += static_cast<int>(Layout.Count[static_cast<std::size_t>(length)]);
    }
    constexpr int DroppedBits = LongestCode - TableBits;
    forEachCode([this](int symbol, int length, std::uint32_t code) {
        const std::uint32_t entry = code >> DroppedBits;
        if (length <= TableBits) {
            // Every entry whose top bits are this code: one entry, then copies that double what
            // is there, so that a short code takes a few copies rather than an entry at a time.
            Entry* const first = Entries.data() + entry;
            *first = Entry{static_cast<std::uint16_t>(symbol), static_cast<std::uint8_t>(length)};
            const std::size_t count = std::size_t{1} << (TableBits - length);
            for (std::size_t filled = 1; filled < count; filled *= 2) {
                std::memcpy(first + filled, first, filled * sizeof(Entry));
            }
            return;
        }
        Entries[entry] = Entry{0, LongerCode};
        const auto l = static_cast<std::size_t>(length);
        const std::uint32_t nth = (code - Layout.Start[l]) >> (LongestCode - length);
        LongerSymbols[FirstLonger[l] + nth] = static_cast<std::uint16_t>(symbol);
    });
    return true;
}

template <int MaxSymbols, int TableBits>
void CodeTable<MaxSymbols, TableBits>::setSingle(int symbol) {
    Entries.fill(Entry{static_cast<std::uint16_t>(symbol), 0});
}

template <int MaxSymbols, int TableBits>
auto CodeTable<MaxSymbols, TableBits>::longerCodeEntry(std::uint32_t next16) const -> Entry {
    // Codes of one length form one range, and the ranges follow each other by length: the
    // first range that ends above the next 16 bits holds the code.
    std::size_t length = TableBits + 1;
    while (next16 >= Layout.Start[length + 1]) {
        ++length;
    }
    const int shift = LongestCode - static_cast<int>(length);
    const std::uint32_t nth = (next16 - Layout.Start[length]) >> shift;
    return Entry{LongerSymbols[FirstLonger[length] + nth], static_cast<std::uint8_t>(length)};
}

template class CodeTable<CharSymbols, CharTableBits>;
template class CodeTable<PreSymbols, AuxTableBits>;

} // namespace kvadron
