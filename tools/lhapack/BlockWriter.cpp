#include "tools/lhapack/BlockWriter.h"

#include "tools/lhapack/HuffmanCode.h"

#include <algorithm>
#include <bit>

namespace kvadron::lhapack {

namespace {

constexpr int PreCodeSpecial = 3; // after the third pre-code length comes a 2-bit zero run

int charSymbol(const Token& token) {
    return token.length == 0 ? token.distance : 253 + token.length;
}

int positionSymbol(const Token& token) {
    return std::bit_width(static_cast<unsigned>(token.distance - 1));
}

// A pre-code symbol with the extra bits that follow it.
struct PreSymbol {
    std::uint8_t symbol;
    std::uint16_t extra;
    std::uint8_t extraBits;
};

// The character/length code lengths as pre-code symbols: 0 is one zero, 1 + 4 bits 3..18
// zeros, 2 + 9 bits 20..531 zeros, and s >= 3 the length s - 2.
std::vector<PreSymbol> charLengthsAsPreSymbols(std::span<const std::uint8_t> lengths) {
    int n = static_cast<int>(lengths.size());
    while (n > 0 && lengths[static_cast<std::size_t>(n - 1)] == 0) {
        --n;
    }
    std::vector<PreSymbol> out;
    for (int i = 0; i < n;) {
        if (lengths[static_cast<std::size_t>(i)] != 0) {
            out.push_back(
                {static_cast<std::uint8_t>(lengths[static_cast<std::size_t>(i)] + 2), 0, 0});
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < n && lengths[static_cast<std::size_t>(i + run)] == 0) {
            ++run;
        }
        i += run;
        if (run == 19) {
            out.push_back({0, 0, 0});
            run = 18;
        }
        if (run <= 2) {
            for (; run > 0; --run) {
                out.push_back({0, 0, 0});
            }
        } else if (run <= 18) {
            out.push_back({1, static_cast<std::uint16_t>(run - 3), 4});
        } else {
            out.push_back({2, static_cast<std::uint16_t>(run - 20), 9});
        }
    }
    return out;
}

int usedLength(std::span<const std::uint8_t> lengths) {
    int n = static_cast<int>(lengths.size());
    while (n > 0 && lengths[static_cast<std::size_t>(n - 1)] == 0) {
        --n;
    }
    return n;
}

// A length of the pre-code or position code: 3 bits up to 6, else 7 as 111 continued in unary.
void writeSmallLength(BitWriter& out, int len) {
    if (len <= 6) {
        out.write(static_cast<std::uint32_t>(len), 3);
    } else {
        out.write((1u << (len - 3)) - 2, len - 3);
    }
}

// The pre-code or the position code, as the decoder's ReadAuxLengths takes it.
void writeAuxCode(BitWriter& out, const HuffmanCode& code, int countBits, int special) {
    if (code.isSingle()) {
        out.write(0, countBits);
        out.write(static_cast<std::uint32_t>(code.singleSymbol), countBits);
        return;
    }
    const int n = usedLength(code.lengths);
    out.write(static_cast<std::uint32_t>(n), countBits);
    for (int i = 0; i < n;) {
        writeSmallLength(out, code.lengths[static_cast<std::size_t>(i++)]);
        if (i == special) {
            int zeros = 0;
            while (zeros < 3 && i + zeros < n &&
                   code.lengths[static_cast<std::size_t>(i + zeros)] == 0) {
                ++zeros;
            }
            out.write(static_cast<std::uint32_t>(zeros), 2);
            i += zeros;
        }
    }
}

std::uint64_t auxCodeBits(const HuffmanCode& code, int countBits, int special) {
    if (code.isSingle()) {
        return 2u * static_cast<unsigned>(countBits);
    }
    const int n = usedLength(code.lengths);
    std::uint64_t bits = static_cast<unsigned>(countBits);
    for (int i = 0; i < n;) {
        const int len = code.lengths[static_cast<std::size_t>(i++)];
        bits += len <= 6 ? 3u : static_cast<unsigned>(len - 3);
        if (i == special) {
            int zeros = 0;
            while (zeros < 3 && i + zeros < n &&
                   code.lengths[static_cast<std::size_t>(i + zeros)] == 0) {
                ++zeros;
            }
            bits += 2;
            i += zeros;
        }
    }
    return bits;
}

// The three codes of a block and the pre-code symbols that describe the main code.
struct BlockCodes {
    HuffmanCode chars;
    HuffmanCode positions;
    HuffmanCode pre;
    std::vector<PreSymbol> charLengths;
};

BlockCodes buildCodes(const SymbolCounts& counts) {
    BlockCodes codes;
    codes.chars = buildHuffmanCode(counts.chars);
    codes.positions = buildHuffmanCode(counts.positions);
    std::array<std::uint32_t, PreSymbols> preCounts{};
    if (!codes.chars.isSingle()) {
        codes.charLengths = charLengthsAsPreSymbols(codes.chars.lengths);
        for (const PreSymbol& s : codes.charLengths) {
            ++preCounts[s.symbol];
        }
    }
    codes.pre = buildHuffmanCode(preCounts);
    return codes;
}

std::uint64_t tableBits(const BlockCodes& codes) {
    std::uint64_t bits = auxCodeBits(codes.pre, 5, PreCodeSpecial);
    if (codes.chars.isSingle()) {
        bits += 18;
    } else {
        bits += 9;
        for (const PreSymbol& s : codes.charLengths) {
            bits += (codes.pre.isSingle() ? 0u : codes.pre.lengths[s.symbol]) + s.extraBits;
        }
    }
    return bits + auxCodeBits(codes.positions, 4, -1);
}

void writeCode(BitWriter& out, const HuffmanCode& code, int symbol) {
    if (!code.isSingle()) {
        out.write(code.codes[static_cast<std::size_t>(symbol)],
                  code.lengths[static_cast<std::size_t>(symbol)]);
    }
}

} // namespace

void SymbolCounts::add(const Token& token) {
    ++chars[static_cast<std::size_t>(charSymbol(token))];
    if (token.length != 0) {
        const int position = positionSymbol(token);
        ++positions[static_cast<std::size_t>(position)];
        extraBits += position > 1 ? static_cast<unsigned>(position - 1) : 0u;
    }
    ++symbols;
}

void SymbolCounts::add(const SymbolCounts& other) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
        chars[i] += other.chars[i];
    }
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] += other.positions[i];
    }
    extraBits += other.extraBits;
    symbols += other.symbols;
}

std::uint64_t blockBits(const SymbolCounts& counts) {
    const BlockCodes codes = buildCodes(counts);
    return 16 + tableBits(codes) + codes.chars.cost(counts.chars) +
           codes.positions.cost(counts.positions) + counts.extraBits;
}

std::vector<std::span<const Token>> splitBlocks(std::span<const Token> tokens,
                                                std::uint32_t maxSymbols) {
    // Greedy merging of short runs: a run joins the current block while one set of tables
    // for both costs no more than a table set each.
    constexpr std::size_t Piece = 1024;
    maxSymbols = std::clamp<std::uint32_t>(maxSymbols, 1, MaxBlockSymbols);
    std::vector<std::span<const Token>> blocks;
    std::size_t blockStart = 0;
    SymbolCounts current;
    std::uint64_t currentBits = 0;
    for (std::size_t at = 0; at < tokens.size();) {
        const std::size_t room = maxSymbols - current.symbols;
        const std::size_t take = std::min({Piece, tokens.size() - at, room});
        SymbolCounts piece;
        for (std::size_t i = at; i < at + take; ++i) {
            piece.add(tokens[i]);
        }
        const std::uint64_t pieceBits = blockBits(piece);
        SymbolCounts merged = current;
        merged.add(piece);
        const std::uint64_t mergedBits = blockBits(merged);
        if (current.symbols == 0 || mergedBits <= currentBits + pieceBits) {
            current = merged;
            currentBits = mergedBits;
        } else {
            blocks.push_back(tokens.subspan(blockStart, at - blockStart));
            blockStart = at;
            current = piece;
            currentBits = pieceBits;
        }
        at += take;
        if (current.symbols == maxSymbols) {
            blocks.push_back(tokens.subspan(blockStart, at - blockStart));
            blockStart = at;
            current = {};
            currentBits = 0;
        }
    }
    if (blockStart < tokens.size()) {
        blocks.push_back(tokens.subspan(blockStart));
    }
    return blocks;
}

void writeBlock(BitWriter& out, std::span<const Token> tokens) {
    SymbolCounts counts;
    for (const Token& token : tokens) {
        counts.add(token);
    }
    const BlockCodes codes = buildCodes(counts);

    out.write(counts.symbols & 0xFFFF, 16); // 65536 symbols are sent as 0
    writeAuxCode(out, codes.pre, 5, PreCodeSpecial);
    if (codes.chars.isSingle()) {
        out.write(0, 9);
        out.write(static_cast<std::uint32_t>(codes.chars.singleSymbol), 9);
    } else {
        out.write(static_cast<std::uint32_t>(usedLength(codes.chars.lengths)), 9);
        for (const PreSymbol& s : codes.charLengths) {
            writeCode(out, codes.pre, s.symbol);
            out.write(s.extra, s.extraBits);
        }
    }
    writeAuxCode(out, codes.positions, 4, -1);

    for (const Token& token : tokens) {
        writeCode(out, codes.chars, charSymbol(token));
        if (token.length != 0) {
            const int position = positionSymbol(token);
            writeCode(out, codes.positions, position);
            if (position > 1) {
                const unsigned offset = token.distance - 1u;
                out.write(offset - (1u << (position - 1)), position - 1);
            }
        }
    }
}

} // namespace kvadron::lhapack
