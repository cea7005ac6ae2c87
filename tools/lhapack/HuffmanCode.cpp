#include "tools/lhapack/HuffmanCode.h"

#include "formats/CanonicalCode.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kvadron::lhapack {

namespace {

struct Item {
    std::uint64_t weight;
    int symbol; // -1 for a package of two items of the level below
};

// Huffman's lengths (no limit) for leaves sorted by weight, by the two-queue method: the
// lightest two of the leaves left and the nodes made so far join, and nodes are made in order
// of weight, so neither queue needs sorting. Returns the longest length.
int huffmanLengths(const std::vector<Item>& leaves, std::vector<std::uint8_t>& lengths) {
    const std::size_t n = leaves.size();
    std::vector<std::uint64_t> weight(2 * n - 1);
    std::vector<std::size_t> parent(2 * n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        weight[i] = leaves[i].weight;
    }
    std::size_t nextLeaf = 0;
    std::size_t nextNode = n;
    const auto lightest = [&](std::size_t made) {
        if (nextLeaf < n && (nextNode == made || weight[nextLeaf] <= weight[nextNode])) {
            return nextLeaf++;
        }
        return nextNode++;
    };
    for (std::size_t made = n; made < 2 * n - 1; ++made) {
        const std::size_t a = lightest(made);
        const std::size_t b = lightest(made);
        weight[made] = weight[a] + weight[b];
        parent[a] = made;
        parent[b] = made;
    }
    // Depths from the root down: every node is made after its children.
    std::vector<std::uint8_t> depth(2 * n - 1, 0);
    int longest = 0;
    for (std::size_t i = 2 * n - 1; i-- > 0;) {
        if (i != 2 * n - 2) {
            depth[i] = static_cast<std::uint8_t>(std::min(depth[parent[i]] + 1, 255));
        }
        if (i < n) {
            lengths[static_cast<std::size_t>(leaves[i].symbol)] = depth[i];
            longest = std::max<int>(longest, depth[i]);
        }
    }
    return longest;
}

} // namespace

std::vector<std::uint8_t> limitedCodeLengths(std::span<const std::uint32_t> frequencies,
                                             int maxLength) {
    std::vector<std::uint8_t> lengths(frequencies.size(), 0);
    std::vector<Item> leaves;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        if (frequencies[s] != 0) {
            leaves.push_back({frequencies[s], static_cast<int>(s)});
        }
    }
    if (leaves.size() < 2) {
        for (const Item& leaf : leaves) {
            lengths[static_cast<std::size_t>(leaf.symbol)] = 1;
        }
        return lengths;
    }
    std::stable_sort(leaves.begin(), leaves.end(),
                     [](const Item& a, const Item& b) { return a.weight < b.weight; });
    // Huffman's code is optimal; when it keeps to the limit there is nothing to trade.
    if (huffmanLengths(leaves, lengths) <= maxLength) {
        return lengths;
    }
    std::fill(lengths.begin(), lengths.end(), 0);

    // levels[k] holds the leaves merged with the packages of levels[k - 1], by weight.
    const auto lighter = [](const Item& a, const Item& b) { return a.weight < b.weight; };
    std::vector<std::vector<Item>> levels;
    levels.reserve(static_cast<std::size_t>(maxLength));
    levels.push_back(leaves);
    while (levels.size() < static_cast<std::size_t>(maxLength)) {
        const std::vector<Item>& below = levels.back();
        std::vector<Item> packages;
        for (std::size_t i = 0; i + 1 < below.size(); i += 2) {
            packages.push_back({below[i].weight + below[i + 1].weight, -1});
        }
        std::vector<Item> merged;
        merged.reserve(leaves.size() + packages.size());
        std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(),
                   std::back_inserter(merged), lighter);
        levels.push_back(std::move(merged));
    }
    // The cheapest 2n - 2 items of the top level; each chosen package chooses the first two
    // items per package of the level below, and each chosen leaf adds one bit to its symbol.
    std::size_t chosen = 2 * leaves.size() - 2;
    for (std::size_t k = levels.size(); k-- > 0;) {
        std::size_t packages = 0;
        for (std::size_t i = 0; i < chosen; ++i) {
            const Item& item = levels[k][i];
            if (item.symbol < 0) {
                ++packages;
            } else {
                ++lengths[static_cast<std::size_t>(item.symbol)];
            }
        }
        chosen = 2 * packages;
    }
    return lengths;
}

HuffmanCode buildHuffmanCode(std::span<const std::uint32_t> frequencies) {
    HuffmanCode code;
    code.lengths.assign(frequencies.size(), 0);
    code.codes.assign(frequencies.size(), 0);
    const auto used = std::count_if(frequencies.begin(), frequencies.end(),
                                    [](std::uint32_t f) { return f != 0; });
    if (used < 2) {
        const auto it = std::find_if(frequencies.begin(), frequencies.end(),
                                     [](std::uint32_t f) { return f != 0; });
        code.singleSymbol =
            it == frequencies.end() ? 0 : static_cast<int>(it - frequencies.begin());
        return code;
    }
    code.lengths = limitedCodeLengths(frequencies, LongestCode);
    lhaformat::forEachCode(code.lengths, lhaformat::canonicalCode(code.lengths),
                           [&code](int symbol, int length, std::uint32_t leftAligned) {
                               code.codes[static_cast<std::size_t>(symbol)] =
                                   static_cast<std::uint16_t>(leftAligned >>
                                                              (LongestCode - length));
                           });
    return code;
}

std::uint64_t HuffmanCode::cost(std::span<const std::uint32_t> frequencies) const {
    if (isSingle()) {
        return 0;
    }
    std::uint64_t bits = 0;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        bits += std::uint64_t{frequencies[s]} * lengths[s];
    }
    return bits;
}

} // namespace kvadron::lhapack
