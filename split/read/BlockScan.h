#pragma once

#include "split/ScanKernels.h"

#include <cstddef>
#include <cstdint>

// The scan of the reading half. Text is looked at in blocks of 64 units, and one pass over a
// block marks the only two things a split has to stop for: separator lines ("---" alone on a
// line) and colons that may end the tag. Everything else, most lines of a file, is never looked
// at one by one: the text between two stops is copied to its piece as a whole.
//
// Which colons may end the tag depends on the tag (see TagMatcher::scanSetup()): for a tag of
// ASCII characters, only a colon whose unit before it and whose unit a tag's length before it
// may be the tag's last and first letters, in either case. That holds in ASCII text only: in
// UTF-8 or UTF-16 a character outside ASCII may fold to a tag letter (the Kelvin sign to "k"),
// and a tag's characters take a varying number of units. So near units of 0x80 and above the
// scanner takes every colon as a candidate (colons()), and the tag matcher judges each.

inline constexpr std::size_t ScanBlock = 64;

// Which colons may end a tag.
enum class TagCandidates {
    Letters,      // colons after the tag's last letter with its first letter before that
    AllColons,    // every colon: the empty tag ends at every colon
    NearHighOnly, // none in ASCII text: a tag with characters outside ASCII
    None,         // no colon: a tag holding a line feed never stands in a line
};

// What a block is compared with for one tag.
template <typename Unit> struct ScanSetup {
    TagCandidates candidates = TagCandidates::AllColons;
    Unit first = 0;            // the tag's first and last character with the 0x20 bit set, which
    Unit last = 0;             // lowers a capital and makes no other unit equal a small letter
    std::ptrdiff_t length = 1; // the tag's length in units (for Letters)
    // How far before a colon the tag's characters may start; near a unit of 0x80 and above that
    // close, every colon is a candidate (for Letters and NearHighOnly).
    std::ptrdiff_t reach = 0;
};

struct BlockMasks {
    std::uint64_t separators = 0; // bit i: a separator line starts at unit i (after a line feed)
    std::uint64_t candidates = 0; // colons that may end the tag, as the setup says
    std::uint64_t high = 0;       // units of 0x80 and above
};

// The stops a scan found, in order: for each, its offset from where the scan began, times two,
// plus one for a separator line.
struct ScanStops {
    // A scan looks at this many blocks at most, so every block could be full of stops.
    static constexpr std::size_t Blocks = 64;
    std::uint32_t stops[Blocks * ScanBlock];
    std::size_t count = 0;
    std::ptrdiff_t lastHigh =
        0; // the last unit of 0x80 and above seen, where the next scan goes on
};

// The loops of one kernel. scan() looks at the blocks of text[from, limit), up to
// ScanStops::Blocks of them, the last one cut short at limit, for stops: separator lines
// (unless `separators` is false) and tag candidates, every colon near a unit of 0x80 and above.
// It lists them in `found` and answers where it stopped looking. It reads from the setup's
// length units before `from` to 5 units past the last block's full 64. masks() and colons()
// look at one block, for tests.
template <typename Unit> struct BlockScanFunctions {
    std::ptrdiff_t (*scan)(const Unit* text, std::ptrdiff_t from, std::ptrdiff_t limit,
                           const ScanSetup<Unit>& setup, bool separators, ScanStops& found);
    BlockMasks (*masks)(const Unit* block, const ScanSetup<Unit>& setup);
    std::uint64_t (*colons)(const Unit* block);
};

template <typename Unit> BlockScanFunctions<Unit> BlockScanFor(ScanKernel kernel);
