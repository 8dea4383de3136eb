#pragma once

#include "CrLfCopy.h"
#include "PieceWriter.h"
#include "split/TextRun.h"

#include <QString>
#include <cstdint>
#include <string_view>

// Puts the pieces of one input together, one at a time, in the piece writer's blocks: a piece
// starts anew, with the mark FF FE first in UTF-16 (char16_t units), then its text, every line
// break made CR LF as runs of text are copied in.
template <typename Unit> class PieceBuffer {
public:
    explicit PieceBuffer(PieceWriter& writer);
    PieceBuffer(const PieceBuffer&) = delete;
    PieceBuffer& operator=(const PieceBuffer&) = delete;
    // Gives the bytes taken to the piece in work and lets it go, quietly: reached only when a
    // failure of the caller's own ends the file, and what was cut before it stays in its piece.
    // A piece that failed gets nothing more.
    ~PieceBuffer();

    // Starts the piece `name`; `check` decides over a file that already stands there.
    void start(const PieceName& name, PieceCheck& check);
    // Appends text as it is.
    void append(std::basic_string_view<Unit> text);
    // Appends a run of input text, with a CR put before every line feed that lacks one.
    void append(TextRun<Unit> run);
    // Ends the piece in work.
    void finish();
    // Gives up the piece in work and removes it: the run ends in the middle of it.
    void discard();
    // The bytes of the piece in work, or of the last one finished.
    std::int64_t pieceBytes() const { return pieceBytes_; }

private:
    Unit* room() { return reinterpret_cast<Unit*>(writer_.data() + writer_.used()); }
    std::size_t roomUnits() const {
        return (PieceWriter::BlockBytes - writer_.used()) / sizeof(Unit);
    }
    void taken(Unit* from, Unit* to);

    PieceWriter& writer_;
    const CrLfCopyFunction<Unit> copy_;
    bool open_ = false;
    std::int64_t pieceBytes_ = 0;
};

extern template class PieceBuffer<char>;
extern template class PieceBuffer<char16_t>;
