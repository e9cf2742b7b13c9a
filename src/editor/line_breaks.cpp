// The line-break trimming, a block of bytes at a time: 16 with SSE2 (every
// x86-64 target), otherwise 8 in a 64-bit word. Each block's CR and LF bytes
// become one bit each; a block in which no break is dropped is stored whole.
// At the first dropped byte the bytes before it stay stored, the dropped ones
// are skipped, and the next block starts after them. Fewer bytes than a block
// at the end go one at a time. CODEWREN_PORTABLE_TRIM forces the word path.
#include "src/editor/line_breaks.h"

#include <bit>
#include <string.h>

#if defined(__SSE2__) && !defined(CODEWREN_PORTABLE_TRIM)
#include <emmintrin.h>
#define CODEWREN_TRIM_SSE2 1
#endif

namespace
{

#if defined(CODEWREN_TRIM_SSE2)

enum { BLOCK = 16 };
typedef __m128i Block;

inline Block Load(const char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

inline void Store(char *p, Block block)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), block);
}

// Bit i set when byte i of the block is CR or LF.
inline uint32_t BreakBits(Block block)
{
    const __m128i breaks =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')));
    return static_cast<uint32_t>(_mm_movemask_epi8(breaks));
}

#else

enum { BLOCK = 8 };
typedef uint64_t Block;

inline Block Load(const char *p)
{
    Block block;
    memcpy(&block, p, sizeof block);
    return block;
}

inline void Store(char *p, Block block)
{
    memcpy(p, &block, sizeof block);
}

// The high bit of every byte of x that is 0, and no other bit: no carry
// crosses from one byte into the next.
inline uint64_t ZeroBytes(uint64_t x)
{
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
    return ~(((x & low7) + low7) | x | low7);
}

// Bit i set when byte i of the block is CR or LF.
inline uint32_t BreakBits(Block block)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    block = __builtin_bswap64(block); // byte i at bits 8i to 8i + 7
#endif
    const uint64_t high = ZeroBytes(block ^ 0x0D0D0D0D0D0D0D0DULL) | ZeroBytes(block ^ 0x0A0A0A0A0A0A0A0AULL);
    // Gathers the high bit of byte i into bit 56 + i; no two products meet.
    return static_cast<uint32_t>(((high >> 7) * 0x0102040810204080ULL) >> 56);
}

#endif

} // namespace

int32_t TrimLineBreaks(const char *text, int32_t length, char *clean)
{
    int32_t in = 0;
    int32_t out = 0;
    // Bit 0: the byte two before text[in] is a line break; bit 1: the byte
    // just before it is.
    uint32_t before = 0;
    while (length - in >= BLOCK) {
        const Block block = Load(text + in);
        const uint32_t breaks = BreakBits(block);
        // Bit i: byte i - 2 of the block is a line break.
        const uint32_t behind = breaks << 2 | before;
        // A break goes when the two bytes before it are breaks as well.
        const uint32_t dropped = breaks & behind & behind >> 1;
        // out <= in, so the block stays inside clean's length + 1 bytes.
        Store(clean + out, block);
        if (dropped == 0) {
            in += BLOCK;
            out += BLOCK;
            before = breaks >> (BLOCK - 2);
            continue;
        }
        const int kept = std::countr_zero(dropped);
        const int skipped = std::countr_one(dropped >> kept);
        out += kept;
        in += kept + skipped;
        before = 3; // the last byte skipped and the one before it are breaks
    }
    // The length of the run of breaks just before text[in], up to 2.
    int run = (before & 2) == 0 ? 0 : (before & 1) == 0 ? 1 : 2;
    for (; in < length; ++in) {
        const char c = text[in];
        if (c == '\r' || c == '\n') {
            if (++run > 2)
                continue;
        } else {
            run = 0;
        }
        clean[out++] = c;
    }
    clean[out] = '\0';
    return out;
}
