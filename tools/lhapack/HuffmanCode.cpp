#include "tools/lhapack/HuffmanCode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>

namespace kvadron::lhapack {

namespace {

struct Item {
    std::uint64_t Weight;
    int Symbol; // -1 for a package of two items of the level below
};

// Huffman's lengths (no limit) for leaves sorted by weight, by the two-queue method: the
// lightest two of the leaves left and the nodes made so far join, and nodes are made in order
// of weight, so neither queue needs sorting. Returns the longest length.
int huffmanLengths(std::span<const Item> leaves, std::span<std::uint8_t> lengths) {
    const std::size_t n = leaves.size();
    const std::size_t root = 2 * n - 2;
    // Each queue ends in a weight that no real one reaches, the leaves' after the last and the
    // nodes' at the node being made, so that the lighter of the two heads takes one comparison
    // (a leaf on a tie). On the stack, since the packer builds a code for every block and, to
    // price blocks, many more.
    constexpr std::uint64_t Beyond = std::numeric_limits<std::uint64_t>::max();
    std::array<std::uint64_t, MaxAlphabet + 1> leafWeights;
    std::array<std::uint64_t, MaxAlphabet> nodeWeights;
    // The parent of each leaf, then of each node (leaf count + its number).
    std::array<std::uint32_t, 2 * MaxAlphabet - 1> parents;
    for (std::size_t i = 0; i < n; ++i) {
        leafWeights[i] = leaves[i].Weight;
    }
    leafWeights[n] = Beyond;
    std::size_t nextLeaf = 0;
    std::size_t nextNode = 0;
    for (std::size_t made = 0; made + 1 < n; ++made) {
        nodeWeights[made] = Beyond;
        const auto parent = static_cast<std::uint32_t>(n + made);
        std::uint64_t weight = 0;
        for (int pick = 0; pick < 2; ++pick) {
            if (leafWeights[nextLeaf] <= nodeWeights[nextNode]) {
                weight += leafWeights[nextLeaf];
                parents[nextLeaf++] = parent;
            } else {
                weight += nodeWeights[nextNode];
                parents[n + nextNode++] = parent;
            }
        }
        nodeWeights[made] = weight;
    }
    // Depths from the root down, nodes then leaves: every node is made after its children.
    std::array<std::uint32_t, 2 * MaxAlphabet - 1> depths;
    depths[root] = 0;
    for (std::size_t i = root; i-- > n;) {
        depths[i] = depths[parents[i]] + 1;
    }
    std::uint32_t longest = 0;
    for (std::size_t i = n; i-- > 0;) {
        const std::uint32_t depth = depths[parents[i]] + 1;
        lengths[static_cast<std::size_t>(leaves[i].Symbol)] =
            static_cast<std::uint8_t>(std::min<std::uint32_t>(depth, 255));
        longest = std::max(longest, depth);
    }
    return static_cast<int>(longest);
}

// The leaves in use by weight and, among equal weights, by symbol. They are taken in symbol
// order, so any stable sort by weight gives that order: a few by insertion, more by bytes of
// their weights (as few passes as the heaviest needs), which take no comparison of two leaves.
std::size_t sortedLeaves(std::span<const std::uint32_t> frequencies,
                         std::span<const std::uint16_t> inUse,
                         std::array<Item, MaxAlphabet>& leaves) {
    std::array<Item, MaxAlphabet> gathered;
    const std::size_t used = inUse.size();
    std::uint32_t heaviest = 0;
    for (std::size_t i = 0; i < used; ++i) {
        const std::uint32_t weight = frequencies[inUse[i]];
        gathered[i] = {weight, inUse[i]};
        heaviest |= weight;
    }
    constexpr std::size_t FewLeaves = 24;
    if (used <= FewLeaves) {
        for (std::size_t i = 0; i < used; ++i) {
            std::size_t j = i;
            for (; j > 0 && leaves[j - 1].Weight > gathered[i].Weight; --j) {
                leaves[j] = leaves[j - 1];
            }
            leaves[j] = gathered[i];
        }
        return used;
    }
    constexpr int DigitBits = 8;
    constexpr std::size_t Digits = std::size_t{1} << DigitBits;
    std::array<Item, MaxAlphabet>* from = &gathered;
    std::array<Item, MaxAlphabet>* to = &leaves;
    const int passes =
        std::max(1, (static_cast<int>(std::bit_width(heaviest)) + DigitBits - 1) / DigitBits);
    for (int pass = 0; pass < passes; ++pass) {
        const int shift = pass * DigitBits;
        std::array<std::uint32_t, Digits> starts{};
        for (std::size_t i = 0; i < used; ++i) {
            ++starts[((*from)[i].Weight >> shift) & (Digits - 1)];
        }
        std::uint32_t total = 0;
        for (std::uint32_t& start : starts) {
            total += std::exchange(start, total);
        }
        for (std::size_t i = 0; i < used; ++i) {
            (*to)[starts[((*from)[i].Weight >> shift) & (Digits - 1)]++] = (*from)[i];
        }
        std::swap(from, to);
    }
    if (from != &leaves) {
        std::copy_n(from->begin(), used, leaves.begin());
    }
    return used;
}

// Package-merge's lengths, for the rare code whose Huffman lengths break the limit.
void packageMergeLengths(std::span<const Item> leaves, int maxLength,
                         std::span<std::uint8_t> lengths) {
    // levels[k] holds the leaves merged with the packages of levels[k - 1], by weight.
    const auto lighter = [](const Item& a, const Item& b) { return a.Weight < b.Weight; };
    std::vector<std::vector<Item>> levels;
    levels.reserve(static_cast<std::size_t>(maxLength));
    levels.emplace_back(leaves.begin(), leaves.end());
    while (levels.size() < static_cast<std::size_t>(maxLength)) {
        const std::vector<Item>& below = levels.back();
        std::vector<Item> packages;
        for (std::size_t i = 0; i + 1 < below.size(); i += 2) {
            packages.push_back({below[i].Weight + below[i + 1].Weight, -1});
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
            if (item.Symbol < 0) {
                ++packages;
            } else {
                ++lengths[static_cast<std::size_t>(item.Symbol)];
            }
        }
        chosen = 2 * packages;
    }
}

} // namespace

CodeLengthsFound fillCodeLengths(std::span<const std::uint32_t> frequencies, int maxLength,
                                 std::span<std::uint8_t> lengths) {
    if (frequencies.size() > MaxAlphabet) {
        throw std::length_error("an alphabet larger than the format's largest");
    }
    std::array<std::uint16_t, MaxAlphabet> inUse;
    std::size_t used = 0;
    for (std::size_t s = 0; s < frequencies.size(); ++s) {
        inUse[used] = static_cast<std::uint16_t>(s);
        used += frequencies[s] != 0 ? 1 : 0;
    }
    return fillCodeLengths(frequencies, std::span(inUse).first(used), maxLength, lengths);
}

CodeLengthsFound fillCodeLengths(std::span<const std::uint32_t> frequencies,
                                 std::span<const std::uint16_t> inUse, int maxLength,
                                 std::span<std::uint8_t> lengths) {
    if (frequencies.size() > MaxAlphabet) {
        throw std::length_error("an alphabet larger than the format's largest");
    }
    std::fill(lengths.begin(), lengths.end(), 0);
    std::array<Item, MaxAlphabet> leafStore;
    const std::span<const Item> leaves(leafStore.data(),
                                       sortedLeaves(frequencies, inUse, leafStore));
    if (leaves.size() < 2) {
        for (const Item& leaf : leaves) {
            lengths[static_cast<std::size_t>(leaf.Symbol)] = 1;
        }
        return {leaves.size(), leaves.empty() ? 0 : leaves.front().Symbol};
    }
    // Huffman's code is optimal; when it keeps to the limit there is nothing to trade.
    if (huffmanLengths(leaves, lengths) > maxLength) {
        std::fill(lengths.begin(), lengths.end(), 0);
        packageMergeLengths(leaves, maxLength, lengths);
    }
    return {leaves.size(), -1};
}

std::vector<std::uint8_t> limitedCodeLengths(std::span<const std::uint32_t> frequencies,
                                             int maxLength) {
    std::vector<std::uint8_t> lengths(frequencies.size());
    fillCodeLengths(frequencies, maxLength, lengths);
    return lengths;
}

} // namespace kvadron::lhapack
