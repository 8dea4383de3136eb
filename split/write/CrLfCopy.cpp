/*
 * Copies a run of bytes or UTF-16 units into a buffer and puts a CR before each line feed that
 * follows no CR, and hands out the copy routine that fits a scan kernel. A unit-by-unit loop is
 * the fallback. The SSE2 and AVX2 variants share one chunked loop and differ only in their chunk
 * descriptors, which find line feeds and units after a CR as bitmasks and copy a chunk whole.
 * Every routine reads the unit before the run. The vector ones also read and write whole chunks
 * past its end, within the slack the header grants.
 */
#include "CrLfCopy.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Decides one unit at a time, so it reads nothing past run.end and writes exactly the copied text.
template <typename Unit> Unit* portableCopy(TextRun<Unit> run, Unit* dest) {
    // The unit before the run decides whether a line feed at run.begin is bare, so that unit must
    // be readable.
    Unit before = run.begin[-1];
    for (const Unit* at = run.begin; at != run.end; ++at) {
        const Unit unit = *at;
        if (unit == Unit('\n') && before != Unit('\r'))
            *dest++ = Unit('\r');
        *dest++ = unit;
        // Tracks the source unit, not the CR put in, so "\r\n" in the input stays as it is and
        // gets no second CR.
        before = unit;
    }
    // Points one past the last unit written, the end of the copied text.
    return dest;
}

// The vector loop shared by the kernels: `Chunk` describes how many units one step takes, how a
// chunk is copied whole, and where its line feeds and the units after a CR are. A chunk without a
// line feed, most of them, is one load and one store; one with bare line feeds is copied in
// pieces, a CR put in at each. The text lands `shift` units after where it stands, one more for
// every CR put in (kept as a distance in bytes between two buffers).
#define VELQUIST_CRLF_COPY_LOOP(Chunk)                                                             \
    std::uintptr_t shift =                                                                         \
        reinterpret_cast<std::uintptr_t>(dest) - reinterpret_cast<std::uintptr_t>(from);           \
    const auto landing = [&shift](const Unit* at) {                                                \
        return reinterpret_cast<Unit*>(reinterpret_cast<std::uintptr_t>(at) + shift);              \
    };                                                                                             \
    while (from < to) {                                                                            \
        std::uint64_t lineFeeds = Chunk::lineFeeds(from);                                          \
        const std::ptrdiff_t left = to - from;                                                     \
        if (left < std::ptrdiff_t(Chunk::Units))                                                   \
            lineFeeds &= (std::uint64_t(1) << left) - 1;                                           \
        if (lineFeeds != 0) {                                                                      \
            std::uint64_t bare = lineFeeds & ~Chunk::afterCarriageReturn(from);                    \
            const Unit* piece = from;                                                              \
            while (bare != 0) {                                                                    \
                const Unit* const lineFeed = from + std::countr_zero(bare);                        \
                bare &= bare - 1;                                                                  \
                Chunk::copy(piece, landing(piece));                                                \
                *landing(lineFeed) = Unit('\r');                                                   \
                shift += sizeof(Unit);                                                             \
                piece = lineFeed;                                                                  \
            }                                                                                      \
            Chunk::copy(piece, landing(piece));                                                    \
        } else {                                                                                   \
            Chunk::copy(from, landing(from));                                                      \
        }                                                                                          \
        from += Chunk::Units;                                                                      \
    }                                                                                              \
    return landing(to);

#if defined(__SSE2__)

// The loads and stores are unaligned because `from` and its landing place move by single units,
// and each CR put in shifts the destination by one more.
__m128i load128(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}
void store128(void* at, __m128i value) {
    _mm_storeu_si128(static_cast<__m128i*>(at), value);
}

struct Sse2Bytes {
    using Unit = char;
    static constexpr std::size_t Units = 32;
    // Bit i is set when unit i equals `unit`. Each 16-byte half gives 16 bits, with the high half
    // shifted up by 16, so the mask covers the 32 units of a chunk.
    static std::uint64_t mask(const char* at, char unit) {
        const __m128i wanted = _mm_set1_epi8(unit);
        return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(load128(at), wanted))) |
               std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(load128(at + 16), wanted))))
                   << 16;
    }
    static std::uint64_t lineFeeds(const char* at) { return mask(at, '\n'); }
    // Loading one unit earlier lines each unit's predecessor up with its bit, so bit i says unit
    // i-1 is a CR. Bit 0 reads the unit before the chunk, which for the first chunk is the unit
    // before the run.
    static std::uint64_t afterCarriageReturn(const char* at) { return mask(at - 1, '\r'); }
    static void copy(const char* from, char* to) {
        const __m128i low = load128(from), high = load128(from + 16);
        store128(to, low);
        store128(to + 16, high);
    }
};

struct Sse2Units {
    using Unit = char16_t;
    static constexpr std::size_t Units = 16;
    static std::uint64_t mask(const char16_t* at, char16_t unit) {
        const __m128i wanted = _mm_set1_epi16(short(unit));
        // A match makes a 16-bit lane all ones. The signed saturating pack turns that -1 into 0xFF
        // and 0 into 0, with the low eight units first, so the byte movemask gives bit i for unit
        // i.
        return unsigned(_mm_movemask_epi8(_mm_packs_epi16(
            _mm_cmpeq_epi16(load128(at), wanted), _mm_cmpeq_epi16(load128(at + 8), wanted))));
    }
    static std::uint64_t lineFeeds(const char16_t* at) { return mask(at, u'\n'); }
    static std::uint64_t afterCarriageReturn(const char16_t* at) { return mask(at - 1, u'\r'); }
    static void copy(const char16_t* from, char16_t* to) {
        const __m128i low = load128(from), high = load128(from + 8);
        store128(to, low);
        store128(to + 8, high);
    }
};

template <typename Chunk>
typename Chunk::Unit* sse2Copy(TextRun<typename Chunk::Unit> run, typename Chunk::Unit* dest) {
    using Unit = typename Chunk::Unit;
    const Unit* from = run.begin;
    const Unit* const to = run.end;
    // Traced with from[-1]='x' and the text "a\nb": lineFeeds has bit 1 set, and the CR mask lacks
    // bit 1, so bare is 0b10. The chunk is copied whole from 'a', and a CR overwrites the line
    // feed's landing spot. Shift then grows by one unit, so the copy that starts at the line feed
    // lands one unit later, giving "a\r\nb". A short final chunk has its line-feed bits past `to`
    // cleared, but its stores still run past landing(to).
    VELQUIST_CRLF_COPY_LOOP(Chunk)
}

#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define VELQUIST_AVX2_KERNEL 1
// The target attribute compiles only the marked functions with AVX2 instructions, so they need a
// processor that has AVX2.
#define AVX2 __attribute__((target("avx2")))

struct Avx2Bytes {
    using Unit = char;
    static constexpr std::size_t Units = 32;
    AVX2 static std::uint64_t mask(const char* at, char unit) {
        return unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), _mm256_set1_epi8(unit))));
    }
    AVX2 static std::uint64_t lineFeeds(const char* at) { return mask(at, '\n'); }
    AVX2 static std::uint64_t afterCarriageReturn(const char* at) { return mask(at - 1, '\r'); }
    AVX2 static void copy(const char* from, char* to) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    }
};

struct Avx2Units {
    using Unit = char16_t;
    static constexpr std::size_t Units = 16;
    AVX2 static std::uint64_t mask(const char16_t* at, char16_t unit) {
        const __m256i hits =
            _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                               _mm256_set1_epi16(short(unit)));
        // One bit a unit: the packed halves of each lane, put in order.
        const __m256i packed =
            _mm256_permute4x64_epi64(_mm256_packs_epi16(hits, _mm256_setzero_si256()), 0xD8);
        // The pack with zero works within each 128-bit lane. The permute puts the 64-bit quarters
        // in the order 0, 2, 1, 3, which gathers both lanes' eight match bytes into the low 16
        // bytes. The low 16 mask bits are then the units, and the mask keeps only those.
        return unsigned(_mm256_movemask_epi8(packed)) & 0xFFFFu;
    }
    AVX2 static std::uint64_t lineFeeds(const char16_t* at) { return mask(at, u'\n'); }
    AVX2 static std::uint64_t afterCarriageReturn(const char16_t* at) {
        return mask(at - 1, u'\r');
    }
    AVX2 static void copy(const char16_t* from, char16_t* to) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    }
};

template <typename Chunk>
AVX2 typename Chunk::Unit* avx2Copy(TextRun<typename Chunk::Unit> run, typename Chunk::Unit* dest) {
    using Unit = typename Chunk::Unit;
    const Unit* from = run.begin;
    const Unit* const to = run.end;
    VELQUIST_CRLF_COPY_LOOP(Chunk)
}

#undef AVX2
#endif

#undef VELQUIST_CRLF_COPY_LOOP

} // namespace

// A kernel whose case is not compiled in falls to the default, so it gets the portable loop.
template <> CrLfCopyFunction<char> CrLfCopyFor<char>(ScanKernel kernel) {
    switch (kernel) {
#if defined(__SSE2__)
    case ScanKernel::Sse2:
        return sse2Copy<Sse2Bytes>;
#endif
#if defined(VELQUIST_AVX2_KERNEL)
    case ScanKernel::Avx2:
        return avx2Copy<Avx2Bytes>;
#endif
    default:
        return portableCopy<char>;
    }
}

// The char16_t kernels follow the same choice, with 16-unit chunks in place of 32-byte ones.
template <> CrLfCopyFunction<char16_t> CrLfCopyFor<char16_t>(ScanKernel kernel) {
    switch (kernel) {
#if defined(__SSE2__)
    case ScanKernel::Sse2:
        return sse2Copy<Sse2Units>;
#endif
#if defined(VELQUIST_AVX2_KERNEL)
    case ScanKernel::Avx2:
        return avx2Copy<Avx2Units>;
#endif
    default:
        return portableCopy<char16_t>;
    }
}
