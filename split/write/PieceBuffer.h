#pragma once

#include "PieceWriter.h"
#include "split/PaddedLine.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// Puts the pieces of one input together, one at a time, in the piece writer's blocks, and hands
// the writer what it collects as a block fills and at the end of each piece: a piece starts anew,
// with the mark FF FE first in UTF-16 (char16_t units), then its text.
template <typename Unit> class PieceBuffer {
public:
    explicit PieceBuffer(PieceWriter& writer);
    PieceBuffer(const PieceBuffer&) = delete;
    PieceBuffer& operator=(const PieceBuffer&) = delete;
    // Writes what is buffered, quietly: reached only when a failure of the caller's own ends the
    // file, and what was cut before it stays in its piece. A piece that failed gets nothing more.
    ~PieceBuffer();

    // Starts the piece at path; `check` decides over a file that already stands there.
    void start(const QString& path, PieceCheck& check);
    void append(std::basic_string_view<Unit> text) {
        if (text.size() > Capacity - used_)
            appendLarge(text);
        else {
            std::copy(text.begin(), text.end(), buffer_ + used_);
            used_ += text.size();
        }
    }
    // Appends the line and CR LF.
    void appendLine(const PaddedLine<Unit>& line) {
        const std::basic_string_view<Unit> text = line.text();
        if (text.size() + 2 > Capacity - used_)
            return appendLarge(text), appendLarge(std::basic_string_view<Unit>(LineBreak, 2));
        used_ = std::size_t(putLine(buffer_ + used_, line) - buffer_);
    }

    // Lines can also be put into the block directly, by a caller that keeps the place in a
    // register while it copies many: putLine() from room() while the line and CR LF fit before
    // roomEnd(), then filledTo() the end of the last.
    Unit* room() { return buffer_ + used_; }
    Unit* roomEnd() { return buffer_ + Capacity; }
    void filledTo(Unit* end) { used_ = std::size_t(end - buffer_); }

    // Puts the line and CR LF at `at` and answers their end. A short line moves in one copy of
    // fixed size, without a call and without a branch on its length, reading into the room behind
    // it and writing into the room behind the block.
    static Unit* putLine(Unit* at, const PaddedLine<Unit>& line) {
        const std::basic_string_view<Unit> text = line.text();
        const std::size_t bytes = text.size() * sizeof(Unit);
        if (bytes <= ShortLine)
            std::memcpy(at, text.data(), ShortLine);
        else
            std::memcpy(at, text.data(), bytes);
        at += text.size();
        at[0] = Unit('\r');
        at[1] = Unit('\n');
        return at + 2;
    }
    // Hands over what is buffered and the end of the piece.
    void finish();
    // The bytes of the piece in work, or of the last one finished.
    std::int64_t pieceBytes() const {
        return written_ + std::int64_t((used_ - handed_) * sizeof(Unit));
    }

private:
    static constexpr Unit LineBreak[] = {Unit('\r'), Unit('\n')};
    // Lines of up to this many bytes, most lines of a YAML file, move in one fixed-size copy.
    static constexpr std::size_t ShortLine = 32;
    static_assert(ShortLine <= PaddedLine<Unit>::Slack && ShortLine <= PieceWriter::BlockRoom);

    void appendLarge(std::basic_string_view<Unit> text);
    void flush();
    void nextBlock();

    PieceWriter& writer_;
    bool open_ = false;
    // A block of the writer's. It fills up to used_; what lies before handed_ went to the writer.
    // The pieces of a file follow one another in it, so a small piece takes only its bytes.
    Unit* buffer_;
    static constexpr std::size_t Capacity = PieceWriter::BlockBytes / sizeof(Unit);
    std::size_t used_ = 0;
    std::size_t handed_ = 0;
    std::int64_t written_ = 0;
};

extern template class PieceBuffer<char>;
extern template class PieceBuffer<char16_t>;
