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

// Finds the stops of 64-unit blocks for one tag: bit i is set when block[i] is a line feed, or a
// colon that may end the tag. Reads the unit before the block and all 64 units of it, which must
// be readable. What a block is compared with is made once, when the scan is made, so a scan kept
// in a loop costs the comparisons alone.
template <typename Unit> class StopScan {
public:
    explicit StopScan(const TagEnd<Unit>& tag) : tag_(tag) {}

    std::uint64_t operator()(const Unit* block) const {
        std::uint64_t stops = 0;
        for (std::size_t i = 0; i < ScanBlock; ++i) {
            const Unit c = block[i];
            if (c == Unit('\n') || (c == Unit(':') && tag_.mayEndTag(block[int(i) - 1])))
                stops |= std::uint64_t(1) << i;
        }
        return stops;
    }

private:
    TagEnd<Unit> tag_;
};

#if defined(__SSE2__)
template <> class StopScan<char> {
public:
    explicit StopScan(const TagEnd<char>& tag)
        : lineFeed_(_mm_set1_epi8('\n')), colon_(_mm_set1_epi8(':')),
          lower_(_mm_set1_epi8(tag.lastLower)), upper_(_mm_set1_epi8(tag.lastUpper)),
          every_(_mm_set1_epi8(static_cast<char>(tag.anyColon ? 0xFF : 0))) {}

    std::uint64_t operator()(const char* block) const {
        return part(block) | part(block + 16) << 16 | part(block + 32) << 32 |
               part(block + 48) << 48;
    }

private:
    std::uint64_t part(const char* at) const {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
        const __m128i candidate = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(before, lower_), _mm_cmpeq_epi8(before, upper_)),
            _mm_or_si128(_mm_cmplt_epi8(before, _mm_setzero_si128()), every_));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed_),
                                          _mm_and_si128(_mm_cmpeq_epi8(chunk, colon_), candidate));
        return std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(hits)));
    }

    __m128i lineFeed_, colon_, lower_, upper_, every_;
};
#endif

template <typename Unit>
inline std::uint64_t StopsInBlock(const Unit* block, const TagEnd<Unit>& tag) {
    return StopScan<Unit>(tag)(block);
}
