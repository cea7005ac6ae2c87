// The unpacker's input, bit reader and LZ77 decoder. Every chunk of up to 8192 bytes is
// decoded into the window from position 0 and then appended to Unpacked, so the window is also
// the chunk buffer and a match may reach back into the previous chunk's bytes.
#include "player/ArchiveSource.h"
#include "player/CYmDecruncher.h"

#include <algorithm>
#include <cstring>

namespace kvadron {

namespace {
constexpr int WindowMask = 0x1FFF;
}

void CYmDecruncher::FillInBuf() {
    const std::size_t got = Source->readAt(NextBlockAt, InBuf);
    NextBlockAt += got;
    if (got < InBuf.size()) {
        // An archive that ends before its packed size reads as zero bytes from there on.
        std::fill(InBuf.begin() + static_cast<std::ptrdiff_t>(got), InBuf.end(), 0);
    }
}

void CYmDecruncher::StartBitReader() {
    Bits = 0;
    PendingByte = 0;
    PendingBits = 0;
    SkipBits(16);
}

void CYmDecruncher::Fail() {
    Failed = 1;
}

void CYmDecruncher::DecodeMember() {
    Failed = 0;
    InPos = 0;
    OutLength = 0;
    // Never cleared: a match that reaches before the first byte written is refused, so its
    // old contents are never read.
    auto window = std::make_unique_for_overwrite<std::uint8_t[]>(WindowSize);
    StartBitReader();
    BlockCodes = 0;
    MatchLeft = 0;
    std::int32_t remaining = UnpackedSize;
    while (remaining > 0) {
        const int n = static_cast<int>(std::min<std::int32_t>(remaining, WindowSize));
        DecodeChunk(n, window.get());
        if (Failed) {
            break;
        }
        std::memcpy(Unpacked.get() + OutLength, window.get(), static_cast<std::size_t>(n));
        OutLength += n;
        remaining -= n;
    }
}

// Copies match bytes from CopyPos to r until the match ends or the chunk is full; a match cut
// off by the chunk's end carries on in the next chunk.
void CYmDecruncher::CopyMatch(int& r, int count, std::uint8_t* window) {
    int n = std::min(MatchLeft, count - r);
    MatchLeft -= n;
    while (n > 0) {
        // Split where the source wraps round the window; each piece is a plain forward copy.
        const int piece = std::min(n, static_cast<int>(WindowSize) - CopyPos);
        std::uint8_t* to = window + r;
        const std::uint8_t* from = window + CopyPos;
        const std::ptrdiff_t gap = to - from;
        if (gap <= 0 || gap >= piece) {
            // Source ahead of the target (from the previous chunk), clear of it, or, at the
            // distance of a whole window, the very bytes already in place.
            std::memmove(to, from, static_cast<std::size_t>(piece));
        } else if (gap == 1) {
            std::memset(to, *from, static_cast<std::size_t>(piece)); // a run of one byte
        } else {
            // The source is just behind the target, so the copy repeats the last `gap` bytes:
            // whole steps of `gap` bytes at most, each clear of the bytes it writes.
            int done = 0;
            const int step = static_cast<int>(gap);
            for (; piece - done >= step; done += step) {
                std::memcpy(to + done, from + done, static_cast<std::size_t>(step));
            }
            for (; done < piece; ++done) {
                to[done] = from[done];
            }
        }
        r += piece;
        n -= piece;
        CopyPos = static_cast<std::uint16_t>((CopyPos + piece) & WindowMask);
    }
}

void CYmDecruncher::DecodeChunk(int count, std::uint8_t* window) {
    int r = 0;
    if (MatchLeft > 0) {
        CopyMatch(r, count, window);
        if (r == count) {
            return;
        }
    }
    for (;;) {
        const int c = DecodeChar();
        if (Failed) {
            return;
        }
        if (c <= 255) {
            window[r++] = static_cast<std::uint8_t>(c);
            if (r == count) {
                return;
            }
            continue;
        }
        MatchLeft = c - 253;
        const int distance = DecodePosition() + 1;
        if (Failed || distance > OutLength + r) {
            Fail(); // the match would read bytes that were never written
            return;
        }
        CopyPos = static_cast<std::uint16_t>((r - distance) & WindowMask);
        CopyMatch(r, count, window);
        if (r == count) {
            return;
        }
    }
}

int CYmDecruncher::WalkTree(int node, int bit, int symbols) const {
    // Codes longer than the lookup width continue in the tree, one bit of Bits per level.
    unsigned mask = 1u << bit;
    do {
        node = (Bits & mask) ? TreeRight[static_cast<std::size_t>(node)]
                             : TreeLeft[static_cast<std::size_t>(node)];
        mask >>= 1;
    } while (node >= symbols && mask != 0);
    return node;
}

int CYmDecruncher::DecodeChar() {
    if (BlockCodes == 0) {
        BlockCodes = ReadBits(16);
        ReadAuxLengths(PreSymbols, 5, 3);
        if (Failed) {
            return 0;
        }
        ReadCharLengths();
        if (Failed) {
            return 0;
        }
        ReadAuxLengths(PositionSymbols, 4, -1);
        if (Failed) {
            return 0;
        }
    }
    --BlockCodes; // a count field of 0 therefore runs for 65536 symbols
    int j = CharTable[static_cast<std::size_t>(Bits >> 4)];
    if (j >= CharSymbols) {
        j = WalkTree(j, 3, CharSymbols);
        if (j >= CharSymbols) {
            Fail(); // a tree deeper than the longest code: only a broken table builds one
            return 0;
        }
    }
    SkipBits(CharLengths[static_cast<std::size_t>(j)]);
    return j;
}

int CYmDecruncher::DecodePosition() {
    int j = AuxTable[static_cast<std::size_t>(Bits >> 8)];
    if (j >= PositionSymbols) {
        j = WalkTree(j, 7, PositionSymbols);
        if (j >= PositionSymbols) {
            Fail();
            return 0;
        }
    }
    SkipBits(AuxLengths[static_cast<std::size_t>(j)]);
    if (j == 0) {
        return 0;
    }
    return (1 << (j - 1)) + ReadBits(j - 1);
}

} // namespace kvadron
