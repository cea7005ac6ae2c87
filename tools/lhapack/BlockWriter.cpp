#include "tools/lhapack/BlockWriter.h"

#include "formats/CanonicalCode.h"
#include "tools/lhapack/BitCounter.h"
#include "tools/lhapack/HuffmanCode.h"

#include <algorithm>
#include <bit>

namespace kvadron::lhapack {

namespace {

int charSymbol(const Token& token) {
    return token.Length == 0 ? token.Distance : matchSymbol(token.Length);
}

int positionSymbol(const Token& token) {
    return kvadron::positionSymbol(static_cast<unsigned>(token.Distance));
}

// A pre-code symbol with the extra bits that follow it.
struct PreSymbol {
    std::uint8_t Symbol;
    std::uint16_t Extra;
    std::uint8_t ExtraBits;
};

int usedLength(std::span<const std::uint8_t> lengths) {
    int n = static_cast<int>(lengths.size());
    while (n > 0 && lengths[static_cast<std::size_t>(n - 1)] == 0) {
        --n;
    }
    return n;
}

// The pre-code symbols of a block's character/length code lengths, no more than lengths.
struct PreSymbolList {
    std::array<PreSymbol, CharSymbols> Symbols;
    std::size_t Count = 0;

    void add(const PreSymbol& symbol) { Symbols[Count++] = symbol; }
    std::span<const PreSymbol> view() const { return std::span(Symbols).first(Count); }
};

// A run of zero lengths as the shortest string of run symbols.
void zeroRunAsPreSymbols(int run, PreSymbolList& out) {
    constexpr int ShortRun = 1;
    constexpr int LongRun = 2;
    const auto emitRun = [](PreSymbolList& to, int kind, int zeros) {
        const ZeroRun& zeroRun = ZeroRuns[static_cast<std::size_t>(kind)];
        to.add({static_cast<std::uint8_t>(kind),
                static_cast<std::uint16_t>(zeros - zeroRun.Shortest),
                static_cast<std::uint8_t>(zeroRun.ExtraBits)});
    };
    // One past the short run's longest and one short of the long run's shortest: a single zero
    // first, and the rest as a short run.
    if (run == ZeroRuns[LongRun].Shortest - 1) {
        emitRun(out, 0, 1);
        --run;
    }
    if (run < ZeroRuns[ShortRun].Shortest) {
        for (; run > 0; --run) {
            emitRun(out, 0, 1);
        }
    } else {
        emitRun(out, run < ZeroRuns[LongRun].Shortest ? ShortRun : LongRun, run);
    }
}

// The character/length code lengths up to the last in use as pre-code symbols: a length s as
// s + 2, and the zero lengths between the symbols in use (listed in increasing order) as runs.
void charLengthsAsPreSymbols(std::span<const std::uint8_t> lengths,
                             std::span<const std::uint16_t> inUse, PreSymbolList& out) {
    out.Count = 0;
    int next = 0; // the first symbol not yet sent
    for (const std::uint16_t symbol : inUse) {
        if (symbol != next) {
            zeroRunAsPreSymbols(symbol - next, out);
        }
        out.add({static_cast<std::uint8_t>(lengths[symbol] + PreLengthOffset), 0, 0});
        next = symbol + 1;
    }
}

// One of a block's codes, kept in place rather than on the heap: a block is priced many times
// for each time it is written.
template <std::size_t Symbols> struct BlockCode {
    std::array<std::uint8_t, Symbols> Lengths;
    std::array<std::uint16_t, Symbols> Codes; // right-aligned; only in a code built to write
    std::array<std::uint16_t, Symbols> InUse; // the symbols that occur, in increasing order
    std::size_t InUseCount = 0;
    int SingleSymbol = -1; // the one symbol when fewer than two are in use

    bool isSingle() const { return SingleSymbol >= 0; }
    std::span<const std::uint16_t> inUse() const { return std::span(InUse).first(InUseCount); }

    std::uint64_t cost(const std::array<std::uint32_t, Symbols>& frequencies) const {
        if (isSingle()) {
            return 0;
        }
        std::uint64_t bits = 0;
        for (const std::uint16_t s : inUse()) {
            bits += std::uint64_t{frequencies[s]} * Lengths[s];
        }
        return bits;
    }
};

// The symbols of a small alphabet that occur, found by looking at each.
template <std::size_t Symbols>
void findInUse(BlockCode<Symbols>& code, const std::array<std::uint32_t, Symbols>& frequencies) {
    code.InUseCount = 0;
    for (std::size_t s = 0; s < Symbols; ++s) {
        code.InUse[code.InUseCount] = static_cast<std::uint16_t>(s);
        code.InUseCount += frequencies[s] != 0 ? 1 : 0;
    }
}

// The character/length symbols that occur, from the counts' bit for each: a block of a few
// symbols does not look at all 510.
void findInUse(BlockCode<CharSymbols>& code, const SymbolCounts& counts) {
    code.InUseCount = 0;
    for (std::size_t word = 0; word < counts.CharsInUse.size(); ++word) {
        for (std::uint64_t bits = counts.CharsInUse[word]; bits != 0; bits &= bits - 1) {
            code.InUse[code.InUseCount++] = static_cast<std::uint16_t>(
                word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        }
    }
}

// A length of the pre-code or position code: 3 bits up to 6, else 111 continued in unary.
template <typename Sink> void writeSmallLength(Sink& out, int length) {
    if (length < SmallLengthEscape) {
        out.write(static_cast<std::uint32_t>(length), SmallLengthBits);
        return;
    }
    // All ones but the closing 0 bit.
    const int bits = SmallLengthBits + (length - SmallLengthEscape) + 1;
    out.write((1u << bits) - 2, bits);
}

// The pre-code or the position code, as the decoder's readAuxLengths takes it.
template <typename Sink, typename Code>
void writeAuxCode(Sink& out, const Code& code, int countBits, int zerosAfter) {
    if (code.isSingle()) {
        out.write(0, countBits);
        out.write(static_cast<std::uint32_t>(code.SingleSymbol), countBits);
        return;
    }
    constexpr int MostZeros = (1 << PreCodeZerosBits) - 1;
    const int n = usedLength(code.Lengths);
    out.write(static_cast<std::uint32_t>(n), countBits);
    for (int i = 0; i < n;) {
        writeSmallLength(out, code.Lengths[static_cast<std::size_t>(i++)]);
        if (i == zerosAfter) {
            int zeros = 0;
            while (zeros < MostZeros && i + zeros < n &&
                   code.Lengths[static_cast<std::size_t>(i + zeros)] == 0) {
                ++zeros;
            }
            out.write(static_cast<std::uint32_t>(zeros), PreCodeZerosBits);
            i += zeros;
        }
    }
}

template <typename Code> void writeCode(BitWriter& out, const Code& code, int symbol) {
    if (!code.isSingle()) {
        out.write(code.Codes[static_cast<std::size_t>(symbol)],
                  code.Lengths[static_cast<std::size_t>(symbol)]);
    }
}

// Counting needs only the code's lengths, which is all a code built for pricing has.
template <typename Code> void writeCode(BitCounter& out, const Code& code, int symbol) {
    if (!code.isSingle()) {
        out.write(0, code.Lengths[static_cast<std::size_t>(symbol)]);
    }
}

// The three codes of a block and the pre-code symbols that describe the main code.
struct BlockCodes {
    BlockCode<CharSymbols> Chars;
    BlockCode<PositionSymbols> Positions;
    BlockCode<PreSymbols> Pre;
    PreSymbolList CharLengths;
};

// Whether a block's codes are built to write it or only to price it, which needs no codes.
enum class CodeUse { Write, Price };

// Gives a code with its lengths the codes that write it.
template <std::size_t Symbols> void addCodes(BlockCode<Symbols>& code) {
    if (code.isSingle()) {
        return;
    }
    forEachCode(code.Lengths, code.inUse(), canonicalCode(code.Lengths, code.inUse()),
                [&code](int symbol, int length, std::uint32_t leftAligned) {
                    code.Codes[static_cast<std::size_t>(symbol)] =
                        static_cast<std::uint16_t>(leftAligned >> (LongestCode - length));
                });
}

// The code for the frequencies, whose symbols in use the code lists already.
template <std::size_t Symbols>
void buildCode(BlockCode<Symbols>& code, const std::array<std::uint32_t, Symbols>& frequencies,
               CodeUse use) {
    const CodeLengthsFound found =
        fillCodeLengths(frequencies, code.inUse(), LongestCode, code.Lengths);
    if (found.Used < 2) {
        code.Lengths.fill(0);
        code.SingleSymbol = found.FirstSymbol;
        return;
    }
    code.SingleSymbol = -1;
    if (use == CodeUse::Write) {
        addCodes(code);
    }
}

void buildCodes(BlockCodes& codes, const SymbolCounts& counts, CodeUse use) {
    findInUse(codes.Chars, counts);
    buildCode(codes.Chars, counts.Chars, use);
    findInUse(codes.Positions, counts.Positions);
    buildCode(codes.Positions, counts.Positions, use);
    std::array<std::uint32_t, PreSymbols> preCounts{};
    codes.CharLengths.Count = 0;
    if (!codes.Chars.isSingle()) {
        charLengthsAsPreSymbols(codes.Chars.Lengths, codes.Chars.inUse(), codes.CharLengths);
        for (const PreSymbol& s : codes.CharLengths.view()) {
            ++preCounts[s.Symbol];
        }
    }
    findInUse(codes.Pre, preCounts);
    buildCode(codes.Pre, preCounts, use);
}

// The pre-code, the character/length code through it, and the position code.
template <typename Sink> void writeTables(Sink& out, const BlockCodes& codes) {
    writeAuxCode(out, codes.Pre, PreCountBits, PreCodeZerosAfter);
    if (codes.Chars.isSingle()) {
        out.write(0, CharCountBits);
        out.write(static_cast<std::uint32_t>(codes.Chars.SingleSymbol), CharCountBits);
    } else {
        // A code of two or more symbols: the count runs to the last of them.
        out.write(static_cast<std::uint32_t>(codes.Chars.inUse().back()) + 1, CharCountBits);
        for (const PreSymbol& s : codes.CharLengths.view()) {
            writeCode(out, codes.Pre, s.Symbol);
            out.write(s.Extra, s.ExtraBits);
        }
    }
    writeAuxCode(out, codes.Positions, PositionCountBits, NoZerosField);
}

std::uint64_t tableBits(const BlockCodes& codes) {
    BitCounter counter;
    writeTables(counter, codes);
    return counter.bits();
}

} // namespace

void SymbolCounts::add(const Token& token) {
    const auto symbol = static_cast<std::size_t>(charSymbol(token));
    ++Chars[symbol];
    CharsInUse[symbol / 64] |= std::uint64_t{1} << (symbol % 64);
    if (token.Length != 0) {
        const int position = positionSymbol(token);
        ++Positions[static_cast<std::size_t>(position)];
        ExtraBits += static_cast<unsigned>(positionExtraBits(position));
    }
    ++Symbols;
}

void SymbolCounts::add(const SymbolCounts& other) {
    // Only the symbols the other counts hold, by their bits.
    for (std::size_t word = 0; word < CharsInUse.size(); ++word) {
        for (std::uint64_t bits = other.CharsInUse[word]; bits != 0; bits &= bits - 1) {
            const std::size_t symbol = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            Chars[symbol] += other.Chars[symbol];
        }
        CharsInUse[word] |= other.CharsInUse[word];
    }
    for (std::size_t i = 0; i < Positions.size(); ++i) {
        Positions[i] += other.Positions[i];
    }
    ExtraBits += other.ExtraBits;
    Symbols += other.Symbols;
}

namespace {

std::uint64_t pricedBits(const SymbolCounts& counts, BlockCodes& codes) {
    buildCodes(codes, counts, CodeUse::Price);
    return BlockCountBits + tableBits(codes) + codes.Chars.cost(counts.Chars) +
           codes.Positions.cost(counts.Positions) + counts.ExtraBits;
}

// Greedy merging of short runs: a run joins the current block while one set of tables for both
// costs no more than a table set each. Pricing a block builds its codes, so a block is priced
// only when a run may join it: not a block's first run, and not at all when the first run fills
// it. Calls onBlock(tokens, counts, codes) for each block in order, with the codes its pricing
// built (lengths only), or nullptr for a block that was never priced.
template <typename OnBlock>
void forEachBlock(std::span<const Token> tokens, std::uint32_t maxSymbols, OnBlock onBlock) {
    constexpr std::size_t Piece = 1024;
    maxSymbols = std::clamp<std::uint32_t>(maxSymbols, 1, MaxBlockSymbols);
    // The codes of the current block, of the piece and of the two merged; the pointers change
    // places, the codes stay.
    std::array<BlockCodes, 3> codeStore;
    BlockCodes* currentCodes = &codeStore[0];
    BlockCodes* pieceCodes = &codeStore[1];
    BlockCodes* mergedCodes = &codeStore[2];
    std::size_t blockStart = 0;
    SymbolCounts current;
    bool currentPriced = false;
    std::uint64_t currentBits = 0; // blockBits(current), once priced
    const auto endBlock = [&](std::size_t end) {
        onBlock(tokens.subspan(blockStart, end - blockStart), current,
                currentPriced ? currentCodes : nullptr);
        blockStart = end;
    };
    for (std::size_t at = 0; at < tokens.size();) {
        const std::size_t room = maxSymbols - current.Symbols;
        const std::size_t take = std::min({Piece, tokens.size() - at, room});
        SymbolCounts piece;
        for (std::size_t i = at; i < at + take; ++i) {
            piece.add(tokens[i]);
        }
        if (current.Symbols == 0) {
            current = piece;
            currentPriced = false;
        } else {
            if (!currentPriced) {
                currentBits = pricedBits(current, *currentCodes);
                currentPriced = true;
            }
            const std::uint64_t pieceBits = pricedBits(piece, *pieceCodes);
            SymbolCounts merged = current;
            merged.add(piece);
            const std::uint64_t mergedBits = pricedBits(merged, *mergedCodes);
            if (mergedBits <= currentBits + pieceBits) {
                current = merged;
                currentBits = mergedBits;
                std::swap(currentCodes, mergedCodes);
            } else {
                endBlock(at);
                current = piece;
                currentBits = pieceBits;
                std::swap(currentCodes, pieceCodes);
            }
        }
        at += take;
        if (current.Symbols == maxSymbols) {
            endBlock(at);
            current = {};
            currentPriced = false;
        }
    }
    if (blockStart < tokens.size()) {
        endBlock(tokens.size());
    }
}

// Writes a block whose codes are built to write it.
void writeBlockWith(BitWriter& out, std::span<const Token> tokens, const SymbolCounts& counts,
                    const BlockCodes& codes) {
    out.write(counts.Symbols & (MaxBlockSymbols - 1), BlockCountBits); // 65536 is sent as 0
    writeTables(out, codes);

    for (const Token& token : tokens) {
        writeCode(out, codes.Chars, charSymbol(token));
        if (token.Length != 0) {
            const int position = positionSymbol(token);
            writeCode(out, codes.Positions, position);
            if (const int extraBits = positionExtraBits(position); extraBits > 0) {
                // The low bits of distance - 1; its top bit is implied by the symbol.
                const unsigned offset = token.Distance - 1u;
                out.write(offset - (1u << extraBits), extraBits);
            }
        }
    }
}

} // namespace

std::uint64_t blockBits(const SymbolCounts& counts) {
    BlockCodes codes;
    return pricedBits(counts, codes);
}

std::vector<std::span<const Token>> splitBlocks(std::span<const Token> tokens,
                                                std::uint32_t maxSymbols) {
    std::vector<std::span<const Token>> blocks;
    forEachBlock(tokens, maxSymbols,
                 [&blocks](std::span<const Token> block, const SymbolCounts&, const BlockCodes*) {
                     blocks.push_back(block);
                 });
    return blocks;
}

void writeBlocks(BitWriter& out, std::span<const Token> tokens, std::uint32_t maxSymbols) {
    BlockCodes built; // for a block that was never priced
    forEachBlock(tokens, maxSymbols,
                 [&](std::span<const Token> block, const SymbolCounts& counts, BlockCodes* priced) {
                     if (priced != nullptr) {
                         addCodes(priced->Chars);
                         addCodes(priced->Positions);
                         addCodes(priced->Pre);
                         writeBlockWith(out, block, counts, *priced);
                     } else {
                         buildCodes(built, counts, CodeUse::Write);
                         writeBlockWith(out, block, counts, built);
                     }
                 });
}

void writeBlock(BitWriter& out, std::span<const Token> tokens) {
    SymbolCounts counts;
    for (const Token& token : tokens) {
        counts.add(token);
    }
    BlockCodes codes;
    buildCodes(codes, counts, CodeUse::Write);
    writeBlockWith(out, tokens, counts, codes);
}

} // namespace kvadron::lhapack
