/*
 * Fills the writer's block in hand with one piece at a time and counts the piece's bytes. When the
 * block runs out of room it is handed over mid-text, so a piece may span blocks. Every copy ends
 * in taken(), which makes UTF-16 units little-endian and moves the writer's used mark.
 */
#include "PieceBuffer.h"

#include <algorithm>
#include <bit>
#include <type_traits>

template <typename Unit>
PieceBuffer<Unit>::PieceBuffer(PieceWriter& writer)
    : writer_(writer), copy_(CrLfCopyFor<Unit>(ActiveScanKernel())) {}

template <typename Unit> PieceBuffer<Unit>::~PieceBuffer() {
    // Only a piece still open is let go; finish() and discard() clear open_, so a piece they ended
    // is not given up again here.
    if (open_)
        writer_.abandonQuietly();
}

template <typename Unit> void PieceBuffer<Unit>::start(const PieceName& name, PieceCheck& check) {
    if (open_)
        finish();
    pieceBytes_ = 0;
    writer_.start(name, check);
    open_ = true;
    // U+FEFF passes through taken(), so it is stored as FF FE and counts in pieceBytes_.
    if constexpr (std::is_same_v<Unit, char16_t>)
        append(u"\uFEFF");
}

template <typename Unit> void PieceBuffer<Unit>::finish() {
    if (!open_)
        return;
    open_ = false;
    writer_.finish();
}

template <typename Unit> void PieceBuffer<Unit>::discard() {
    if (!open_)
        return;
    open_ = false;
    writer_.discard();
}

template <typename Unit> void PieceBuffer<Unit>::append(std::basic_string_view<Unit> text) {
    if (text.size() <= roomUnits()) {
        Unit* const at = room();
        taken(at, std::copy(text.begin(), text.end(), at));
        return;
    }
    // Text longer than the room is cut at block ends: with room for 3 units and 5 to append, 3 go
    // in, the block is handed over, and the last 2 go into the fresh block.
    while (!text.empty()) {
        if (roomUnits() == 0)
            writer_.handOver();
        const std::size_t part = std::min(text.size(), roomUnits());
        Unit* const at = room();
        std::copy_n(text.data(), part, at);
        taken(at, at + part);
        text.remove_prefix(part);
    }
}

template <typename Unit> void PieceBuffer<Unit>::append(TextRun<Unit> run) {
    // A copy may double the text and store a little past it; a block with less room than a few
    // chunks is handed over rather than filled in slivers.
    constexpr std::size_t Least = 4 * CrLfCopySlack;
    while (!run.empty()) {
        if (roomUnits() < Least)
            writer_.handOver();
        // Half the room less the slack is the most taken, so even when every unit gains a CR the
        // copy and its overrun stay inside the block.
        const std::size_t take = std::min(run.size(), (roomUnits() - CrLfCopySlack) / 2);
        Unit* const at = room();
        taken(at, copy_({run.begin, run.begin + take}, at));
        run.begin += take;
    }
}

template <typename Unit> void PieceBuffer<Unit>::taken(Unit* from, Unit* to) {
    if constexpr (std::is_same_v<Unit, char16_t> && std::endian::native == std::endian::big) {
        // Pieces are little-endian whatever the machine.
        for (Unit* at = from; at != to; ++at)
            *at = char16_t((*at << 8) | (*at >> 8));
    }
    // used() counts bytes while the range counts units: 3 char16_t units move the mark by 6.
    writer_.filledTo(writer_.used() + std::size_t(to - from) * sizeof(Unit));
    pieceBytes_ += std::int64_t(to - from) * std::int64_t(sizeof(Unit));
}

template class PieceBuffer<char>;
template class PieceBuffer<char16_t>;
