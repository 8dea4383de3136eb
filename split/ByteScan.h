#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The scan of the line reader. Text is looked at in blocks of 64 units: one pass over a block
// gives a bit for every unit the reader must stop at, and the reader then walks the bits. This
// keeps the cost of the many short lines of a YAML file low.

// Which colons may end the tag: every colon, or only a colon after a unit that may be the tag's
// last character.
template <typename Unit> struct TagEnd {
    bool anyColon = true;
    Unit lastLower = 0; // the tag's last character in both letter cases
    Unit lastUpper = 0;

    bool mayEndTag(Unit before) const {
        // Units of 0x80 and above may belong to a character that folds to the last one.
        return anyColon || before == lastLower || before == lastUpper ||
               static_cast<std::make_unsigned_t<Unit>>(before) >= 0x80;
    }
};

inline constexpr std::size_t ScanBlock = 64;

// Bit i is set when block[i] is a line feed, or a colon that may end the tag. Reads the unit
// before the block and all 64 units of it, which must be readable.
template <typename Unit>
inline std::uint64_t StopsInBlock(const Unit* block, const TagEnd<Unit>& tag) {
#if defined(__SSE2__)
    if constexpr (sizeof(Unit) == 1) {
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i colon = _mm_set1_epi8(':');
        const __m128i lower = _mm_set1_epi8(static_cast<char>(tag.lastLower));
        const __m128i upper = _mm_set1_epi8(static_cast<char>(tag.lastUpper));
        const __m128i every = _mm_set1_epi8(static_cast<char>(tag.anyColon ? 0xFF : 0));
        std::uint64_t stops = 0;
        for (int part = 0; part < 4; ++part) {
            const char* at = block + 16 * part;
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
            const __m128i candidate = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(before, lower), _mm_cmpeq_epi8(before, upper)),
                _mm_or_si128(_mm_cmplt_epi8(before, _mm_setzero_si128()), every));
            const __m128i hits =
                _mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed),
                             _mm_and_si128(_mm_cmpeq_epi8(chunk, colon), candidate));
            stops |= std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * part);
        }
        return stops;
    }
#endif
    std::uint64_t stops = 0;
    for (std::size_t i = 0; i < ScanBlock; ++i) {
        const Unit c = block[i];
        if (c == Unit('\n') || (c == Unit(':') && tag.mayEndTag(block[int(i) - 1])))
            stops |= std::uint64_t(1) << i;
    }
    return stops;
}
