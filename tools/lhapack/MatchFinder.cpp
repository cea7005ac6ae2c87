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

// The chains over the tables of a MatchFinder, which outlive them.
class HashChains {
public:
    HashChains(std::span<const std::uint8_t> data, std::vector<int>& head,
               std::vector<int>& previous)
        : Data(data), TableBits(hashBitsFor(data.size())),
          PreviousMask(std::bit_ceil(std::clamp<std::size_t>(data.size(), 1, WindowSlots)) - 1) {
        // No chain yet: every head -1, all bits set, which one memset writes.
        const std::size_t heads = std::size_t{1} << TableBits;
        if (head.size() < heads) {
            head.resize(heads);
        }
        static_assert(static_cast<int>(~0u) == -1);
        std::memset(head.data(), 0xFF, heads * sizeof(int));
        // A link is read only after its position has gone in, so old links do no harm.
        if (previous.size() < PreviousMask + 1) {
            previous.resize(PreviousMask + 1);
        }
        Head = head.data();
        Previous = previous.data();
        if (data.size() >= 2) {
            Full = (std::uint32_t{data[0]} << HashShift) ^ data[1];
        }
    }

    // Adds position pos (which must have two more bytes after it, and `hash` its hash) to its
    // chain.
    void insert(int pos, std::uint32_t hash) {
        Previous[static_cast<std::size_t>(pos) & PreviousMask] = Head[hash];
        Head[hash] = pos;
    }

    // Longest earlier match for pos, searching at most `chain` candidates; call before
    // inserting pos, with `hash` its hashAt when it has two more bytes after it.
    Match longest(int pos, std::uint32_t hash, int chain) const {
        const int size = static_cast<int>(Data.size());
        const int limit = std::min(MaxMatch, size - pos);
        if (limit < MinMatch) {
            return {};
        }
        const std::uint8_t* here = Data.data() + pos;
        // Chains end at -1 and run on into positions beyond reach, which this bound ends too.
        const int farthest = std::max(0, pos - MaxDistance);
        // As deflate does: a candidate is measured only when it agrees with here at the last
        // two bytes of the best so far, the bytes where a longer match would differ most often;
        // compared as one 16-bit number, which is one comparison instead of two.
        // Those two bytes of a candidate are found from its position by one addition to
        // `ends`; the links are read through a plain pointer, as the candidates are many.
        Match best{MinMatch - 1, 0};
        const std::uint8_t* ends = Data.data() + (best.Length - 1);
        std::uint16_t bestEnd = twoBytesAt(ends + pos);
        for (int candidate = Head[hash]; candidate >= farthest && chain-- > 0;
             candidate = Previous[static_cast<std::size_t>(candidate) & PreviousMask]) {
            if (twoBytesAt(ends + candidate) != bestEnd) {
                continue;
            }
            const int len = commonLength(Data.data() + candidate, here, limit);
            if (len > best.Length) {
                best = {len, pos - candidate};
                if (len == limit) {
                    break;
                }
                ends = Data.data() + (best.Length - 1);
                bestEnd = twoBytesAt(ends + pos);
            }
        }
        if (best.Length < MinMatch || (best.Length == MinMatch && best.Distance > FarShortMatch)) {
            return {};
        }
        return best;
    }

    // Hashes and adds the positions from `first` (the position after the one hashed last) up
    // to `end`, which all have MinMatch bytes: the bytes a match covers. One loop over local
    // copies of the tables, as a long match covers many.
    void insertRun(int first, int end) {
        int* const head = Head;
        int* const previous = Previous;
        const std::uint8_t* const bytes = Data.data();
        std::uint32_t full = Full;
        for (int p = first; p < end; ++p) {
            full = ((full << HashShift) ^ bytes[static_cast<std::size_t>(p) + 2]) & FullHashMask;
            const std::uint32_t hash = fold(full);
            previous[static_cast<std::size_t>(p) & PreviousMask] = head[hash];
            head[hash] = p;
        }
        Full = full;
    }

    // The hash of pos, which must be the position after the one hashed last (0 first): the
    // parse hashes every position that has MinMatch bytes once, in order. Each byte is shifted
    // in by a third of the full hash's bits, as in deflate, so the next position's full hash
    // is the last one shifted once more; a smaller table folds the full hash's top bits onto
    // its low ones, so that all MinMatch bytes still count.
    std::uint32_t hashOfNext(int pos) {
        Full = ((Full << HashShift) ^ Data[static_cast<std::size_t>(pos) + 2]) & FullHashMask;
        return fold(Full);
    }

private:
    // The table's hash of a full hash.
    std::uint32_t fold(std::uint32_t full) const {
        return (full ^ (full >> TableBits)) & ((std::uint32_t{1} << TableBits) - 1);
    }

    // Each position's link survives until the position one window later is inserted, which
    // is past the farthest distance a match may reach; an input shorter than the window needs
    // a link for each of its positions only.
    static constexpr std::size_t WindowSlots = WindowSize;
    static constexpr int HashShift = (HashBits + MinMatch - 1) / MinMatch;
    static constexpr std::uint32_t FullHashMask = (std::uint32_t{1} << HashBits) - 1;

    static std::uint16_t twoBytesAt(const std::uint8_t* p) {
        std::uint16_t bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        return bytes;
    }

    static int hashBitsFor(std::size_t size) {
        return std::clamp(static_cast<int>(std::bit_width(size)), MinHashBits, HashBits);
    }

    std::span<const std::uint8_t> Data;
    int TableBits;
    std::size_t PreviousMask;
    // The MatchFinder's tables, through plain pointers as the parse reaches them for every
    // position.
    int* Head = nullptr;
    // Each position's link to the chain's next, earlier position, by the whole position: no
    // test for the end or the reach of a chain when a position goes in.
    int* Previous = nullptr;
    std::uint32_t Full = 0; // the full hash of the position hashed last
};

} // namespace

std::span<const Token> MatchFinder::parse(std::span<const std::uint8_t> data) {
    const int size = static_cast<int>(data.size());
    // A token covers a byte at least; written by index, and only the first `count` are the
    // parse's.
    if (Tokens.size() < data.size()) {
        Tokens.resize(data.size());
    }
    const std::span<Token> tokens(Tokens);
    std::size_t count = 0;
    HashChains chains(data, Head, Previous);
    // Positions from here on have no MinMatch bytes to hash and never go in a chain.
    const int lastHashed = size - MinMatch;

    Match pending;            // the match found at pos - 1, not yet emitted
    bool hasPrevious = false; // whether the byte at pos - 1 is still to be emitted
    int pos = 0;
    while (pos < size) {
        // The hash serves the search here and the insertion of pos after it.
        const std::uint32_t hash = pos <= lastHashed ? chains.hashOfNext(pos) : 0;
        // Look for a better match here only while the pending one is not long already.
        Match here;
        if (pending.Length < MaxMatch) {
            const int chain = pending.Length >= 32 ? MaxChain / 8 : MaxChain;
            here = chains.longest(pos, hash, chain);
        }
        if (hasPrevious && pending.Length >= MinMatch && here.Length <= pending.Length) {
            // Take the match that started one byte back; index the bytes it covers.
            tokens[count++] = {static_cast<std::uint16_t>(pending.Length),
                               static_cast<std::uint16_t>(pending.Distance)};
            const int end = pos - 1 + pending.Length;
            if (pos <= lastHashed) {
                chains.insert(pos, hash);
            }
            chains.insertRun(pos + 1, std::min(end, lastHashed + 1));
            pos = end;
            pending = {};
            hasPrevious = false;
            continue;
        }
        if (hasPrevious) {
            tokens[count++] = {0, data[static_cast<std::size_t>(pos - 1)]};
        }
        if (pos <= lastHashed) {
            chains.insert(pos, hash);
        }
        pending = here;
        hasPrevious = true;
        ++pos;
    }
    if (hasPrevious) {
        tokens[count++] = {0, data[static_cast<std::size_t>(pos - 1)]};
    }
    return tokens.first(count);
}

std::vector<Token> parseTokens(std::span<const std::uint8_t> data) {
    MatchFinder finder;
    const std::span<const Token> tokens = finder.parse(data);
    return {tokens.begin(), tokens.end()};
}

} // namespace kvadron::lhapack
