/*
 * Finds the places in text of bytes or UTF-16 units that a tag search must look at: colons that
 * may end the tag, and document separators, which are a line feed followed by three dashes and LF
 * or CR LF. Each kernel (portable, SSE2, AVX2) turns a block into BlockMasks of high units,
 * candidate colons and separators, one bit per unit in 64-bit masks. One loop, pasted into each
 * kernel's scan function, clips those masks to the text, takes every colon near units outside
 * ASCII, and writes each remaining bit to ScanStops. BlockScanFor answers, for each unit type, the
 * scan and single-block functions of the kernel asked for. Kernels read units before a block, as
 * far back as the tag's length, and a few units past it, so the text must be readable around the
 * range scanned.
 */
#include "BlockScan.h"

#include <bit>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

using Candidates = TagCandidates;

// `at` points at a dash that follows a line feed. The line is a separator when two more dashes
// follow and then LF or CR LF, so "---" qualifies but "----" and "--- x" do not, and up to four
// units past `at` are read.
template <typename Unit> bool isSeparatorAt(const Unit* at) {
    return at[1] == Unit('-') && at[2] == Unit('-') &&
           (at[3] == Unit('\n') || (at[3] == Unit('\r') && at[4] == Unit('\n')));
}

// A dash after a line feed is rare enough (separators, and lists in the first column) to be
// looked at one by one.
template <typename Unit>
std::uint64_t confirmedSeparators(const Unit* block, std::uint64_t dashes) {
    std::uint64_t separators = 0;
    while (dashes != 0) {
        // Set bits are visited lowest first: countr_zero finds one and dashes & (dashes - 1)
        // clears it, so 0b1010 gives i = 1, then i = 3.
        const int i = std::countr_zero(dashes);
        dashes &= dashes - 1;
        if (isSeparatorAt(block + i))
            separators |= std::uint64_t(1) << i;
    }
    return separators;
}

// In these two modes a tag whose characters lie outside ASCII can slip past the
// first-and-last-letter test, so colons near high units are all taken.
template <typename Unit> bool colonsNearHigh(const ScanSetup<Unit>& setup) {
    return setup.candidates == Candidates::Letters || setup.candidates == Candidates::NearHighOnly;
}

// The loop over the blocks, the same for every kernel: `Kernel` holds what one tag's blocks are
// compared with and looks at one block. It is written out in each kernel's function, so that the
// wide one is compiled for its instruction set as a whole.
#define VELQUIST_BLOCK_SCAN_LOOP(Kernel)                                                           \
    const Kernel kernel(setup);                                                                    \
    const bool nearHigh = colonsNearHigh(setup);                                                   \
    const std::uint64_t keepSeparators = separators ? ~std::uint64_t(0) : 0;                       \
    std::uint32_t* stop = found.stops;                                                             \
    const std::ptrdiff_t end = limit - from > std::ptrdiff_t(ScanStops::Blocks * ScanBlock)        \
                                   ? from + std::ptrdiff_t(ScanStops::Blocks * ScanBlock)          \
                                   : limit;                                                        \
    for (std::ptrdiff_t at = from; at < end; at += std::ptrdiff_t(ScanBlock)) {                    \
        BlockMasks masks = kernel.masks(text + at);                                                \
        const std::ptrdiff_t covered =                                                             \
            end - at < std::ptrdiff_t(ScanBlock) ? end - at : std::ptrdiff_t(ScanBlock);           \
        const std::uint64_t valid = covered == std::ptrdiff_t(ScanBlock)                           \
                                        ? ~std::uint64_t(0)                                        \
                                        : (std::uint64_t(1) << covered) - 1;                       \
        const std::uint64_t high = masks.high & valid;                                             \
        /* Near units outside ASCII a character may fold to a tag letter, and the tag's        */  \
        /* characters take more units than it has: every colon there may end it.              */   \
        if (nearHigh && (high != 0 || at - found.lastHigh <= setup.reach))                         \
            masks.candidates = kernel.colons(text + at);                                           \
        if (high != 0)                                                                             \
            found.lastHigh = at + 63 - std::countl_zero(high);                                     \
        const std::uint64_t separatorStops = masks.separators & valid & keepSeparators;            \
        std::uint64_t stops = (masks.candidates & valid) | separatorStops;                         \
        const std::uint32_t offset = std::uint32_t(at - from);                                     \
        while (stops != 0) {                                                                       \
            const int bit = std::countr_zero(stops);                                               \
            *stop++ =                                                                              \
                (offset + std::uint32_t(bit)) * 2 + std::uint32_t(separatorStops >> bit & 1);      \
            stops &= stops - 1;                                                                    \
        }                                                                                          \
    }                                                                                              \
    found.count = std::size_t(stop - found.stops);                                                 \
    return end;

// The signature every kernel's scan shares: the text, the range from `from` toward limit, the
// tag's setup, whether separators are wanted, and the list of stops to fill.
#define VELQUIST_SCAN_PARAMETERS(Unit)                                                             \
    const Unit *text, std::ptrdiff_t from, std::ptrdiff_t limit, const ScanSetup<Unit>&setup,      \
        bool separators, ScanStops &found

// ---- Portable ------------------------------------------------------------------------------

template <typename Unit> class PortableBlocks {
public:
    explicit PortableBlocks(const ScanSetup<Unit>& setup) : setup_(setup) {}

    // Tests the units one at a time, by the same rules as the vector kernels. block[i - 1] is read
    // even for i = 0, so the unit before the block must be readable.
    BlockMasks masks(const Unit* block) const {
        BlockMasks masks;
        std::uint64_t dashes = 0;
        for (std::size_t i = 0; i < ScanBlock; ++i) {
            const Unit unit = block[i];
            const Unit before = block[std::ptrdiff_t(i) - 1];
            const std::uint64_t bit = std::uint64_t(1) << i;
            if (unit == Unit('-') && before == Unit('\n'))
                dashes |= bit;
            // Compared as unsigned, so a char of 0x80 or above, any UTF-8 lead or continuation
            // byte, counts as high instead of negative.
            if (static_cast<std::make_unsigned_t<Unit>>(unit) >= 0x80)
                masks.high |= bit;
            if (unit != Unit(':'))
                continue;
            // In Letters mode a colon is kept only if the unit before it and the unit `length`
            // before it equal the setup's last and first once bit 0x20 is set, which makes 'N' and
            // 'n' alike but merges some non-letters too, so a kept colon is only a candidate. E.g.
            // with length 4, a colon at i = 10 compares block[9] and block[6]. Other modes set no
            // candidate here.
            if (setup_.candidates == Candidates::AllColons ||
                (setup_.candidates == Candidates::Letters && Unit(before | 0x20) == setup_.last &&
                 Unit(block[std::ptrdiff_t(i) - setup_.length] | 0x20) == setup_.first))
                masks.candidates |= bit;
        }
        masks.separators = confirmedSeparators(block, dashes);
        return masks;
    }

    // Every colon in the block, whatever the mode; the scan loop uses it near high units.
    std::uint64_t colons(const Unit* block) const {
        std::uint64_t colons = 0;
        for (std::size_t i = 0; i < ScanBlock; ++i)
            if (block[i] == Unit(':'))
                colons |= std::uint64_t(1) << i;
        return colons;
    }

private:
    ScanSetup<Unit> setup_;
};

// Scans from `from` toward limit, at most ScanStops::Blocks blocks, and answers where it stopped
// so the caller can resume there. A last block cut by the end is still loaded whole, with its
// masks cut by `valid`: with 10 units left, valid is (1 << 10) - 1, bits 0 to 9.
template <typename Unit> std::ptrdiff_t portableScan(VELQUIST_SCAN_PARAMETERS(Unit)) {
    // Each stop is the unit's distance from `from`, doubled, plus 1 for a separator: a separator
    // at bit 5 of the second block is (64 + 5) * 2 + 1 = 139, and a colon there is 138. lastHigh
    // keeps the position of the last high unit, so a block starting within setup.reach of it has
    // all its colons taken. keepSeparators drops separator bits without a branch when none are
    // wanted.
    VELQUIST_BLOCK_SCAN_LOOP(PortableBlocks<Unit>)
}

#if defined(__SSE2__)

// ---- SSE2 ----------------------------------------------------------------------------------

__m128i load128(const void* at) {
    // Unaligned load, because blocks and their neighbours at -1 and -length start at any address.
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

// Bytes: four vectors of 16 make a block.
std::uint64_t bits128(__m128i a, __m128i b, __m128i c, __m128i d) {
    // _mm_movemask_epi8 takes the top bit of each byte, so a comparison result of 0 or 0xFF
    // becomes one bit; `a` gives bits 0 to 15 and `d` gives bits 48 to 63.
    return std::uint64_t(unsigned(_mm_movemask_epi8(a))) |
           std::uint64_t(unsigned(_mm_movemask_epi8(b))) << 16 |
           std::uint64_t(unsigned(_mm_movemask_epi8(c))) << 32 |
           std::uint64_t(unsigned(_mm_movemask_epi8(d))) << 48;
}

class Sse2Bytes {
public:
    explicit Sse2Bytes(const ScanSetup<char>& setup)
        : first_(_mm_set1_epi8(setup.first)), last_(_mm_set1_epi8(setup.last)),
          length_(setup.length), candidates_(setup.candidates) {}

    BlockMasks masks(const char* block) const {
        const __m128i lineFeed = _mm_set1_epi8('\n'), dash = _mm_set1_epi8('-'),
                      colon = _mm_set1_epi8(':'), caseBit = _mm_set1_epi8(0x20);
        __m128i units[4], dashes[4], candidates[4];
        for (int k = 0; k < 4; ++k) {
            const char* at = block + 16 * k;
            units[k] = load128(at);
            // The same 16 bytes shifted back by one, so lane j holds the unit before unit j; for
            // the first vector this loads block[-1].
            const __m128i before = load128(at - 1);
            dashes[k] =
                _mm_and_si128(_mm_cmpeq_epi8(units[k], dash), _mm_cmpeq_epi8(before, lineFeed));
            candidates[k] = _mm_cmpeq_epi8(units[k], colon);
            if (candidates_ == Candidates::Letters) {
                // Shifted back by `length`, lane j holds the unit that stands `length` before unit
                // j, where the tag's first character would be.
                const __m128i start = load128(at - length_);
                candidates[k] = _mm_and_si128(
                    candidates[k],
                    _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(before, caseBit), last_),
                                  _mm_cmpeq_epi8(_mm_or_si128(start, caseBit), first_)));
            } else if (candidates_ != Candidates::AllColons) {
                candidates[k] = _mm_setzero_si128();
            }
        }
        BlockMasks masks;
        const __m128i anyHigh =
            _mm_or_si128(_mm_or_si128(units[0], units[1]), _mm_or_si128(units[2], units[3]));
        // A byte has its top bit set exactly when it is 0x80 or above, so the units themselves
        // give the high mask without a comparison. The OR of all four tests them at once and skips
        // gathering the bits in pure ASCII.
        if (_mm_movemask_epi8(anyHigh) != 0)
            masks.high = bits128(units[0], units[1], units[2], units[3]);
        const __m128i any = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(dashes[0], dashes[1]), _mm_or_si128(dashes[2], dashes[3])),
            _mm_or_si128(_mm_or_si128(candidates[0], candidates[1]),
                         _mm_or_si128(candidates[2], candidates[3])));
        // Most blocks have neither a dash after a line feed nor a candidate colon, and they return
        // without building those two masks.
        if (_mm_movemask_epi8(any) == 0)
            return masks;
        masks.candidates = bits128(candidates[0], candidates[1], candidates[2], candidates[3]);
        masks.separators =
            confirmedSeparators(block, bits128(dashes[0], dashes[1], dashes[2], dashes[3]));
        return masks;
    }

    std::uint64_t colons(const char* block) const {
        const __m128i colon = _mm_set1_epi8(':');
        return bits128(
            _mm_cmpeq_epi8(load128(block), colon), _mm_cmpeq_epi8(load128(block + 16), colon),
            _mm_cmpeq_epi8(load128(block + 32), colon), _mm_cmpeq_epi8(load128(block + 48), colon));
    }

private:
    __m128i first_, last_;
    std::ptrdiff_t length_;
    Candidates candidates_;
};

// UTF-16 units: eight to a vector; two vectors of comparisons packed into one of bytes make 16
// bits of a mask.
std::uint64_t bits128x16(const __m128i (&v)[8]) {
    // A 16-bit comparison gives 0 or -1 per lane, and signed saturating packing keeps each as 0 or
    // -1 in one byte, so v[0] and v[1] make the 16 bytes for units 0 to 15.
    return bits128(_mm_packs_epi16(v[0], v[1]), _mm_packs_epi16(v[2], v[3]),
                   _mm_packs_epi16(v[4], v[5]), _mm_packs_epi16(v[6], v[7]));
}

class Sse2Units {
public:
    explicit Sse2Units(const ScanSetup<char16_t>& setup)
        : first_(_mm_set1_epi16(short(setup.first))), last_(_mm_set1_epi16(short(setup.last))),
          length_(setup.length), candidates_(setup.candidates) {}

    BlockMasks masks(const char16_t* block) const {
        const __m128i lineFeed = _mm_set1_epi16('\n'), dash = _mm_set1_epi16('-'),
                      colon = _mm_set1_epi16(':'), caseBit = _mm_set1_epi16(0x20),
                      highBits = _mm_set1_epi16(short(0xFF80)), zero = _mm_setzero_si128();
        __m128i high[8], dashes[8], candidates[8];
        __m128i any = zero, anyHigh = zero;
        for (int k = 0; k < 8; ++k) {
            const char16_t* at = block + 8 * k;
            const __m128i units = load128(at);
            const __m128i before = load128(at - 1);
            // A unit is high when any bit of 0xFF80 is set, that is, when it is 0x80 or above. The
            // comparison with zero finds the low units, and andnot with all ones inverts it.
            high[k] = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(units, highBits), zero),
                                       _mm_set1_epi16(-1));
            dashes[k] =
                _mm_and_si128(_mm_cmpeq_epi16(units, dash), _mm_cmpeq_epi16(before, lineFeed));
            candidates[k] = _mm_cmpeq_epi16(units, colon);
            if (candidates_ == Candidates::Letters) {
                const __m128i start = load128(at - length_);
                candidates[k] = _mm_and_si128(
                    candidates[k],
                    _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(before, caseBit), last_),
                                  _mm_cmpeq_epi16(_mm_or_si128(start, caseBit), first_)));
            } else if (candidates_ != Candidates::AllColons) {
                candidates[k] = zero;
            }
            // Collected across all eight vectors, so a single movemask decides whether the block's
            // masks need gathering.
            any = _mm_or_si128(any, _mm_or_si128(dashes[k], candidates[k]));
            anyHigh = _mm_or_si128(anyHigh, high[k]);
        }
        BlockMasks masks;
        if (_mm_movemask_epi8(anyHigh) != 0)
            masks.high = bits128x16(high);
        if (_mm_movemask_epi8(any) == 0)
            return masks;
        masks.candidates = bits128x16(candidates);
        masks.separators = confirmedSeparators(block, bits128x16(dashes));
        return masks;
    }

    std::uint64_t colons(const char16_t* block) const {
        const __m128i colon = _mm_set1_epi16(':');
        __m128i hits[8];
        for (int k = 0; k < 8; ++k)
            hits[k] = _mm_cmpeq_epi16(load128(block + 8 * k), colon);
        return bits128x16(hits);
    }

private:
    __m128i first_, last_;
    std::ptrdiff_t length_;
    Candidates candidates_;
};

template <typename Blocks, typename Unit> std::ptrdiff_t sse2Scan(VELQUIST_SCAN_PARAMETERS(Unit)) {
    VELQUIST_BLOCK_SCAN_LOOP(Blocks)
}

#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define VELQUIST_AVX2_KERNEL 1

// ---- AVX2 ----------------------------------------------------------------------------------
// Compiled for AVX2 function by function, and called only where the processor has it.

#define AVX2 __attribute__((target("avx2")))

AVX2 __m256i load256(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

// The first 32 lanes give bits 0 to 31 and the second 32 give bits 32 to 63.
AVX2 std::uint64_t bits256(__m256i low, __m256i high) {
    return std::uint64_t(unsigned(_mm256_movemask_epi8(low))) |
           std::uint64_t(unsigned(_mm256_movemask_epi8(high))) << 32;
}

class Avx2Bytes {
public:
    AVX2 explicit Avx2Bytes(const ScanSetup<char>& setup)
        : first_(_mm256_set1_epi8(setup.first)), last_(_mm256_set1_epi8(setup.last)),
          length_(setup.length), candidates_(setup.candidates) {}

    AVX2 BlockMasks masks(const char* block) const {
        const __m256i lineFeed = _mm256_set1_epi8('\n'), dash = _mm256_set1_epi8('-'),
                      colon = _mm256_set1_epi8(':'), caseBit = _mm256_set1_epi8(0x20);
        const __m256i low = load256(block), high = load256(block + 32);
        // block + 31 is the unit just before the second half's first, so each half compares every
        // unit with its predecessor.
        const __m256i lowBefore = load256(block - 1), highBefore = load256(block + 31);
        const __m256i lowDashes =
            _mm256_and_si256(_mm256_cmpeq_epi8(low, dash), _mm256_cmpeq_epi8(lowBefore, lineFeed));
        const __m256i highDashes = _mm256_and_si256(_mm256_cmpeq_epi8(high, dash),
                                                    _mm256_cmpeq_epi8(highBefore, lineFeed));
        __m256i lowCandidates = _mm256_cmpeq_epi8(low, colon);
        __m256i highCandidates = _mm256_cmpeq_epi8(high, colon);
        if (candidates_ == Candidates::Letters) {
            lowCandidates = _mm256_and_si256(
                lowCandidates,
                _mm256_and_si256(
                    _mm256_cmpeq_epi8(_mm256_or_si256(lowBefore, caseBit), last_),
                    _mm256_cmpeq_epi8(_mm256_or_si256(load256(block - length_), caseBit), first_)));
            highCandidates = _mm256_and_si256(
                highCandidates,
                _mm256_and_si256(
                    _mm256_cmpeq_epi8(_mm256_or_si256(highBefore, caseBit), last_),
                    _mm256_cmpeq_epi8(_mm256_or_si256(load256(block + 32 - length_), caseBit),
                                      first_)));
        } else if (candidates_ != Candidates::AllColons) {
            lowCandidates = highCandidates = _mm256_setzero_si256();
        }
        BlockMasks masks;
        // Bytes of 0x80 or above have the top bit set, so the movemask of the raw units is the
        // high mask; here it is taken without testing first.
        masks.high = bits256(low, high);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(lowDashes, highDashes),
                                            _mm256_or_si256(lowCandidates, highCandidates));
        // testz answers 1 when the OR of all comparisons has no bit set: the block holds no dash
        // after a line feed and no candidate colon.
        if (_mm256_testz_si256(any, any))
            return masks;
        masks.candidates = bits256(lowCandidates, highCandidates);
        masks.separators = confirmedSeparators(block, bits256(lowDashes, highDashes));
        return masks;
    }

    AVX2 std::uint64_t colons(const char* block) const {
        const __m256i colon = _mm256_set1_epi8(':');
        return bits256(_mm256_cmpeq_epi8(load256(block), colon),
                       _mm256_cmpeq_epi8(load256(block + 32), colon));
    }

private:
    __m256i first_, last_;
    std::ptrdiff_t length_;
    Candidates candidates_;
};

// UTF-16: 16 units to a vector. Packing works within each 128-bit lane, so the packed quarters
// are put back in order before their bits are taken.
AVX2 std::uint64_t bits256x16(__m256i a, __m256i b, __m256i c, __m256i d) {
    // packs(a, b) leaves the 64-bit quarters as a 0-7, b 0-7, a 8-15, b 8-15. The selector 0xD8
    // picks quarters 0, 2, 1, 3, which gives a 0-15 then b 0-15, units 0 to 31 in order.
    return bits256(_mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8),
                   _mm256_permute4x64_epi64(_mm256_packs_epi16(c, d), 0xD8));
}

class Avx2Units {
public:
    AVX2 explicit Avx2Units(const ScanSetup<char16_t>& setup)
        : first_(_mm256_set1_epi16(short(setup.first))),
          last_(_mm256_set1_epi16(short(setup.last))), length_(setup.length),
          candidates_(setup.candidates) {}

    AVX2 BlockMasks masks(const char16_t* block) const {
        BlockMasks masks;
        __m256i high[4], dashes[4], candidates[4];
        __m256i any = _mm256_setzero_si256(), anyHigh = _mm256_setzero_si256();
        for (int k = 0; k < 4; ++k) {
            // Each part covers 16 units, and four of them make the 64-unit block.
            part(block + 16 * k, high[k], dashes[k], candidates[k]);
            any = _mm256_or_si256(any, _mm256_or_si256(dashes[k], candidates[k]));
            anyHigh = _mm256_or_si256(anyHigh, high[k]);
        }
        if (!_mm256_testz_si256(anyHigh, anyHigh))
            masks.high = bits256x16(high[0], high[1], high[2], high[3]);
        if (_mm256_testz_si256(any, any))
            return masks;
        masks.candidates = bits256x16(candidates[0], candidates[1], candidates[2], candidates[3]);
        masks.separators =
            confirmedSeparators(block, bits256x16(dashes[0], dashes[1], dashes[2], dashes[3]));
        return masks;
    }

    AVX2 std::uint64_t colons(const char16_t* block) const {
        const __m256i colon = _mm256_set1_epi16(':');
        return bits256x16(_mm256_cmpeq_epi16(load256(block), colon),
                          _mm256_cmpeq_epi16(load256(block + 16), colon),
                          _mm256_cmpeq_epi16(load256(block + 32), colon),
                          _mm256_cmpeq_epi16(load256(block + 48), colon));
    }

private:
    AVX2 void part(const char16_t* at, __m256i& high, __m256i& dashes, __m256i& candidates) const {
        const __m256i lineFeed = _mm256_set1_epi16('\n'), dash = _mm256_set1_epi16('-'),
                      colon = _mm256_set1_epi16(':'), caseBit = _mm256_set1_epi16(0x20),
                      highBits = _mm256_set1_epi16(short(0xFF80)), zero = _mm256_setzero_si256();
        const __m256i units = load256(at);
        const __m256i before = load256(at - 1);
        // Inverting the test "no bit of 0xFF80 is set" marks every unit of 0x80 or above.
        high = _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_and_si256(units, highBits), zero),
                                _mm256_set1_epi16(-1));
        dashes =
            _mm256_and_si256(_mm256_cmpeq_epi16(units, dash), _mm256_cmpeq_epi16(before, lineFeed));
        candidates = _mm256_cmpeq_epi16(units, colon);
        if (candidates_ == Candidates::Letters)
            candidates = _mm256_and_si256(
                candidates,
                _mm256_and_si256(
                    _mm256_cmpeq_epi16(_mm256_or_si256(before, caseBit), last_),
                    _mm256_cmpeq_epi16(_mm256_or_si256(load256(at - length_), caseBit), first_)));
        else if (candidates_ != Candidates::AllColons)
            candidates = zero;
    }

    __m256i first_, last_;
    std::ptrdiff_t length_;
    Candidates candidates_;
};

AVX2 std::ptrdiff_t avx2Scan(VELQUIST_SCAN_PARAMETERS(char)){
    VELQUIST_BLOCK_SCAN_LOOP(Avx2Bytes)} AVX2 std::ptrdiff_t
    avx2Scan16(VELQUIST_SCAN_PARAMETERS(char16_t)){
        VELQUIST_BLOCK_SCAN_LOOP(Avx2Units)} AVX2 BlockMasks
    avx2Masks(const char* block, const ScanSetup<char>& setup) {
    return Avx2Bytes(setup).masks(block);
}
AVX2 BlockMasks avx2Masks16(const char16_t* block, const ScanSetup<char16_t>& setup) {
    return Avx2Units(setup).masks(block);
}
// colons() uses none of the setup, so a default ScanSetup serves; a kernel is built for each call.
AVX2 std::uint64_t avx2Colons(const char* block) {
    return Avx2Bytes(ScanSetup<char>()).colons(block);
}
AVX2 std::uint64_t avx2Colons16(const char16_t* block) {
    return Avx2Units(ScanSetup<char16_t>()).colons(block);
}

#undef AVX2
#endif

#undef VELQUIST_BLOCK_SCAN_LOOP
#undef VELQUIST_SCAN_PARAMETERS

// One block, as a kernel sees it: for tests.
template <typename Blocks, typename Unit>
BlockMasks masksOf(const Unit* block, const ScanSetup<Unit>& setup) {
    // A kernel is built for each call, so a test can pass any setup for a single block.
    return Blocks(setup).masks(block);
}
template <typename Blocks, typename Unit> std::uint64_t colonsOf(const Unit* block) {
    return Blocks(ScanSetup<Unit>()).colons(block);
}

} // namespace

// A kernel not compiled into this build falls to the default. Without SSE2, and for AVX2 outside
// GCC-compatible x86-64 builds that are not Windows, the portable functions are answered.
template <> BlockScanFunctions<char> BlockScanFor<char>(ScanKernel kernel) {
    switch (kernel) {
#if defined(__SSE2__)
    // Each entry answers the scan over a range, then the masks of one block, then the colons of
    // one block.
    case ScanKernel::Sse2:
        return {sse2Scan<Sse2Bytes, char>, masksOf<Sse2Bytes, char>, colonsOf<Sse2Bytes, char>};
#endif
#if defined(VELQUIST_AVX2_KERNEL)
    case ScanKernel::Avx2:
        return {avx2Scan, avx2Masks, avx2Colons};
#endif
    default:
        return {portableScan<char>, masksOf<PortableBlocks<char>, char>,
                colonsOf<PortableBlocks<char>, char>};
    }
}

// The same choice of kernel, for UTF-16 units.
template <> BlockScanFunctions<char16_t> BlockScanFor<char16_t>(ScanKernel kernel) {
    switch (kernel) {
#if defined(__SSE2__)
    case ScanKernel::Sse2:
        return {sse2Scan<Sse2Units, char16_t>, masksOf<Sse2Units, char16_t>,
                colonsOf<Sse2Units, char16_t>};
#endif
#if defined(VELQUIST_AVX2_KERNEL)
    case ScanKernel::Avx2:
        return {avx2Scan16, avx2Masks16, avx2Colons16};
#endif
    default:
        return {portableScan<char16_t>, masksOf<PortableBlocks<char16_t>, char16_t>,
                colonsOf<PortableBlocks<char16_t>, char16_t>};
    }
}
