#include "tools/lhapack/MatchFinder.h"

#include <algorithm>

namespace kvadron::lhapack {

namespace {

constexpr int HashBits = 15;
constexpr int MaxChain = 2048;
// A 3-byte match far back costs more than three literals.
constexpr int FarShortMatch = 4096;

struct Match {
    int length = 0;
    int distance = 0;
};

class HashChains {
public:
    explicit HashChains(std::span<const std::uint8_t> data)
        : data_(data), head_(std::size_t{1} << HashBits, -1), previous_(WindowSlots, -1) {}

    // Adds position pos (which must have two more bytes after it) to its chain.
    void insert(int pos) {
        const std::uint32_t h = hashAt(pos);
        previous_[static_cast<std::size_t>(pos) & (WindowSlots - 1)] = head_[h];
        head_[h] = pos;
    }

    // Longest earlier match for pos, searching at most `chain` candidates; call before
    // inserting pos.
    Match longest(int pos, int chain) const {
        Match best;
        const int size = static_cast<int>(data_.size());
        const int limit = std::min(MaxMatch, size - pos);
        if (limit < MinMatch) {
            return best;
        }
        const std::uint8_t* here = data_.data() + pos;
        int candidate = head_[hashAt(pos)];
        while (candidate >= 0 && pos - candidate <= MaxDistance && chain-- > 0) {
            const std::uint8_t* there = data_.data() + candidate;
            if (there[best.length] == here[best.length] && there[0] == here[0] &&
                there[1] == here[1]) {
                int len = 2;
                while (len < limit && there[len] == here[len]) {
                    ++len;
                }
                if (len > best.length) {
                    best = {len, pos - candidate};
                    if (len == limit) {
                        break;
                    }
                }
            }
            candidate = previous_[static_cast<std::size_t>(candidate) & (WindowSlots - 1)];
        }
        if (best.length < MinMatch || (best.length == MinMatch && best.distance > FarShortMatch)) {
            return {};
        }
        return best;
    }

private:
    // Each position's link survives until the position one window later is inserted, which
    // is past the farthest distance a match may reach.
    static constexpr std::size_t WindowSlots = lhaformat::WindowSize;

    std::uint32_t hashAt(int pos) const {
        const std::uint8_t* p = data_.data() + pos;
        return ((std::uint32_t{p[0]} << 10) ^ (std::uint32_t{p[1]} << 5) ^ p[2]) &
               ((1u << HashBits) - 1);
    }

    std::span<const std::uint8_t> data_;
    std::vector<int> head_;
    std::vector<int> previous_;
};

} // namespace

std::vector<Token> parseTokens(std::span<const std::uint8_t> data) {
    std::vector<Token> tokens;
    tokens.reserve(data.size() / 2 + 16);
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
