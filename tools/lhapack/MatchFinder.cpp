#include "tools/lhapack/MatchFinder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kvadron::lhapack {

namespace {

// The hash of a position's first MinMatch bytes picks one of at most 2^HashBits chain heads. A
// small input gets about as many heads as it has positions (2^MinHashBits at least), since
// allocating and clearing all 32768 would cost it more than its whole parse.
constexpr int HashBits = 15;
constexpr int MinHashBits = 8;
constexpr int MaxChain = 2048;
// A 3-byte match far back costs more than three literals.
constexpr int FarShortMatch = 4096;

// How many of the first `limit` bytes at a and b agree, compared a word at a time.
int commonLength(const std::uint8_t* a, const std::uint8_t* b, int limit) {
    using Word = std::uint64_t;
    constexpr int WordBytes = sizeof(Word);
    int len = 0;
    for (; len + WordBytes <= limit; len += WordBytes) {
        Word x;
        Word y;
        std::memcpy(&x, a + len, WordBytes);
        std::memcpy(&y, b + len, WordBytes);
        if (const Word differ = x ^ y; differ != 0) {
            // The first byte that differs: the lowest in memory order.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                       : std::countl_zero(differ);
            return len + bit / 8;
        }
    }
    while (len < limit && a[len] == b[len]) {
        ++len;
    }
    return len;
}

struct Match {
    int Length = 0;
    int Distance = 0;
};

class HashChains {
public:
    explicit HashChains(std::span<const std::uint8_t> data)
        : Data(data), TableBits(hashBitsFor(data.size())), Head(std::size_t{1} << TableBits, -1),
          PreviousMask(std::bit_ceil(std::clamp<std::size_t>(data.size(), 1, WindowSlots)) - 1),
          Previous(PreviousMask + 1, 0) {}

    // Adds position pos (which must have two more bytes after it) to its chain.
    void insert(int pos) {
        const std::uint32_t h = hashAt(pos);
        const int previous = Head[h];
        Previous[static_cast<std::size_t>(pos) & PreviousMask] =
            previous >= 0 && pos - previous <= MaxDistance
                ? static_cast<std::uint16_t>(pos - previous)
                : EndOfChain;
        Head[h] = pos;
    }

    // Longest earlier match for pos, searching at most `chain` candidates; call before
    // inserting pos.
    Match longest(int pos, int chain) const {
        const int size = static_cast<int>(Data.size());
        const int limit = std::min(MaxMatch, size - pos);
        if (limit < MinMatch) {
            return {};
        }
        const std::uint8_t* here = Data.data() + pos;
        const int farthest = std::max(0, pos - MaxDistance);
        // As deflate does: a candidate is measured only when it agrees with here at the last
        // two bytes of the best so far, the bytes where a longer match would differ most often.
        Match best{MinMatch - 1, 0};
        for (int candidate = Head[hashAt(pos)]; candidate >= farthest && chain-- > 0;
             candidate = previousOf(candidate)) {
            const std::uint8_t* there = Data.data() + candidate;
            if (there[best.Length] != here[best.Length] ||
                there[best.Length - 1] != here[best.Length - 1]) {
                continue;
            }
            const int len = commonLength(there, here, limit);
            if (len > best.Length) {
                best = {len, pos - candidate};
                if (len == limit) {
                    break;
                }
            }
        }
        if (best.Length < MinMatch || (best.Length == MinMatch && best.Distance > FarShortMatch)) {
            return {};
        }
        return best;
    }

private:
    // Each position's link survives until the position one window later is inserted, which
    // is past the farthest distance a match may reach; an input shorter than the window needs
    // a link for each of its positions only.
    static constexpr std::size_t WindowSlots = lhaformat::WindowSize;

    // A link holds the distance back to the chain's next position, which fits 16 bits as in
    // deflate; a position beyond reach ends the chain as well as none does.
    static constexpr std::uint16_t EndOfChain = 0;
    static_assert(MaxDistance <= UINT16_MAX);

    int previousOf(int pos) const {
        const int back = Previous[static_cast<std::size_t>(pos) & PreviousMask];
        return back == EndOfChain ? -1 : pos - back;
    }

    static int hashBitsFor(std::size_t size) {
        return std::clamp(static_cast<int>(std::bit_width(size)), MinHashBits, HashBits);
    }

    // Each byte shifted in by a third of the full hash's bits, as in deflate; a smaller table
    // folds the full hash's top bits onto its low ones, so that all MinMatch bytes still count.
    std::uint32_t hashAt(int pos) const {
        constexpr int Shift = (HashBits + MinMatch - 1) / MinMatch;
        const std::uint8_t* p = Data.data() + pos;
        const std::uint32_t full =
            ((std::uint32_t{p[0]} << (2 * Shift)) ^ (std::uint32_t{p[1]} << Shift) ^ p[2]) &
            ((std::uint32_t{1} << HashBits) - 1);
        return (full ^ (full >> TableBits)) & ((std::uint32_t{1} << TableBits) - 1);
    }

    std::span<const std::uint8_t> Data;
    int TableBits;
    std::vector<int> Head;
    std::size_t PreviousMask;
    std::vector<std::uint16_t> Previous;
};

} // namespace

std::vector<Token> parseTokens(std::span<const std::uint8_t> data) {
    std::vector<Token> tokens;
    tokens.reserve(data.size()); // a token covers a byte at least
    const int size = static_cast<int>(data.size());
    HashChains chains(data);
    const auto insertUpTo = [&](int pos) {
        if (pos + MinMatch <= size) {
            chains.insert(pos);
        }
    };
    const auto literal = [&](int pos) {
        tokens.push_back({0, data[static_cast<std::size_t>(pos)]});
    };

    Match pending;            // the match found at pos - 1, not yet emitted
    bool hasPrevious = false; // whether the byte at pos - 1 is still to be emitted
    int pos = 0;
    while (pos < size) {
        // Look for a better match here only while the pending one is not long already.
        Match here;
        if (pending.Length < MaxMatch) {
            const int chain = pending.Length >= 32 ? MaxChain / 8 : MaxChain;
            here = chains.longest(pos, chain);
        }
        if (hasPrevious && pending.Length >= MinMatch && here.Length <= pending.Length) {
            // Take the match that started one byte back; index the bytes it covers.
            tokens.push_back({static_cast<std::uint16_t>(pending.Length),
                              static_cast<std::uint16_t>(pending.Distance)});
            const int end = pos - 1 + pending.Length;
            for (int p = pos; p < end; ++p) {
                insertUpTo(p);
            }
            pos = end;
            pending = {};
            hasPrevious = false;
            continue;
        }
        if (hasPrevious) {
            literal(pos - 1);
        }
        insertUpTo(pos);
        pending = here;
        hasPrevious = true;
        ++pos;
    }
    if (hasPrevious) {
        literal(pos - 1);
    }
    return tokens;
}

} // namespace kvadron::lhapack
