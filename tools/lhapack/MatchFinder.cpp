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
    int length = 0;
    int distance = 0;
};

class HashChains {
public:
    explicit HashChains(std::span<const std::uint8_t> data)
        : data_(data), hashBits_(hashBitsFor(data.size())), head_(std::size_t{1} << hashBits_, -1),
          previousMask_(std::bit_ceil(std::clamp<std::size_t>(data.size(), 1, WindowSlots)) - 1),
          previous_(previousMask_ + 1, 0) {}

    // Adds position pos (which must have two more bytes after it) to its chain.
    void insert(int pos) {
        const std::uint32_t h = hashAt(pos);
        const int previous = head_[h];
        previous_[static_cast<std::size_t>(pos) & previousMask_] =
            previous >= 0 && pos - previous <= MaxDistance
                ? static_cast<std::uint16_t>(pos - previous)
                : EndOfChain;
        head_[h] = pos;
    }

    // Longest earlier match for pos, searching at most `chain` candidates; call before
    // inserting pos.
    Match longest(int pos, int chain) const {
        const int size = static_cast<int>(data_.size());
        const int limit = std::min(MaxMatch, size - pos);
        if (limit < MinMatch) {
            return {};
        }
        const std::uint8_t* here = data_.data() + pos;
        const int farthest = std::max(0, pos - MaxDistance);
        // As deflate does: a candidate is measured only when it agrees with here at the last
        // two bytes of the best so far, the bytes where a longer match would differ most often.
        Match best{MinMatch - 1, 0};
        for (int candidate = head_[hashAt(pos)]; candidate >= farthest && chain-- > 0;
             candidate = previousOf(candidate)) {
            const std::uint8_t* there = data_.data() + candidate;
            if (there[best.length] != here[best.length] ||
                there[best.length - 1] != here[best.length - 1]) {
                continue;
            }
            const int len = commonLength(there, here, limit);
            if (len > best.length) {
                best = {len, pos - candidate};
                if (len == limit) {
                    break;
                }
            }
        }
        if (best.length < MinMatch || (best.length == MinMatch && best.distance > FarShortMatch)) {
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
        const int back = previous_[static_cast<std::size_t>(pos) & previousMask_];
        return back == EndOfChain ? -1 : pos - back;
    }

    static int hashBitsFor(std::size_t size) {
        return std::clamp(static_cast<int>(std::bit_width(size)), MinHashBits, HashBits);
    }

    // Each byte shifted in by a third of the full hash's bits, as in deflate; a smaller table
    // folds the full hash's top bits onto its low ones, so that all MinMatch bytes still count.
    std::uint32_t hashAt(int pos) const {
        constexpr int Shift = (HashBits + MinMatch - 1) / MinMatch;
        const std::uint8_t* p = data_.data() + pos;
        const std::uint32_t full =
            ((std::uint32_t{p[0]} << (2 * Shift)) ^ (std::uint32_t{p[1]} << Shift) ^ p[2]) &
            ((std::uint32_t{1} << HashBits) - 1);
        return (full ^ (full >> hashBits_)) & ((std::uint32_t{1} << hashBits_) - 1);
    }

    std::span<const std::uint8_t> data_;
    int hashBits_;
    std::vector<int> head_;
    std::size_t previousMask_;
    std::vector<std::uint16_t> previous_;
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
        if (pending.length < MaxMatch) {
            const int chain = pending.length >= 32 ? MaxChain / 8 : MaxChain;
            here = chains.longest(pos, chain);
        }
        if (hasPrevious && pending.length >= MinMatch && here.length <= pending.length) {
            // Take the match that started one byte back; index the bytes it covers.
            tokens.push_back({static_cast<std::uint16_t>(pending.length),
                              static_cast<std::uint16_t>(pending.distance)});
            const int end = pos - 1 + pending.length;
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
