#pragma once

#include "PieceWriter.h"
#include "base/SystemFiles.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

// Text file access for the split run. An input's first bytes (its byte-order mark) decide how it
// is decoded, and the pieces cut from it are written in the matching format:
//  - no mark, or the UTF-8 mark: the platform's narrow encoding (UTF-8 here). Bytes pass through
//    unchanged, the mark is left out, pieces get no mark;
//  - a UTF-16 or UTF-32 mark: the text is decoded to UTF-16, pieces are UTF-16 little-endian
//    and begin with the mark FF FE.
// Files are read and written in large blocks; nothing holds a whole file in memory.

enum class InputEncoding { Ansi, Utf8WithMark, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The format pieces are written in after an input of this encoding was read.
enum class TextFormat { Ansi, Unicode };

TextFormat FormatFor(InputEncoding encoding);

// Reads an input file block by block after its byte-order mark, as bytes (Ansi format) or as
// UTF-16 code units (Unicode format). Only a regular file is read: opening never waits, so a
// pipe or a device is refused instead of freezing the run. Because the input is a regular file,
// the reader can go back to a place it has read and read from there again.
class TextFileReader {
public:
    // Opens the file and reads its mark. Throws Failure naming the file and the reason.
    explicit TextFileReader(const QString& path);
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;
    ~TextFileReader();

    InputEncoding encoding() const { return encoding_; }
    TextFormat format() const { return FormatFor(encoding_); }
    const QString& path() const { return path_; }
    const FileIdentity& identity() const { return identity_; }
    std::int64_t size() const { return size_; }
    // Where in the file the next unit of text starts.
    std::int64_t position() const { return offset_ - std::int64_t(rawPending_) + missing_; }
    // Every byte read so far, counting again what was read again: the work done.
    std::int64_t bytesHandled() const { return bytesHandled_; }

    // Reads up to `capacity` units into `dest` and answers how many; 0 at the end of the file.
    // Throws Failure when reading fails, or when the file ends before the size it had when it was
    // opened. Bytes for the Ansi format, UTF-16 for Unicode.
    std::size_t read(char* dest, std::size_t capacity);
    std::size_t read(char16_t* dest, std::size_t capacity);

    // The bytes that units of text, just read and still whole, took in the file.
    std::int64_t bytesOf(const char*, std::size_t units) const { return std::int64_t(units); }
    std::int64_t bytesOf(const char16_t* text, std::size_t units) const;
    // Goes back to a position answered by position(), minus the bytes of text read since.
    void seek(std::int64_t position);

    // The file no longer holds what was read from it.
    [[noreturn]] void failChanged() const;

private:
    std::size_t readRaw(char* dest, std::size_t capacity);
    std::size_t counted(std::int64_t got);
    void movedTo(std::int64_t position);

    QString path_;
    SystemFile file_;
    InputEncoding encoding_ = InputEncoding::Ansi;
    FileIdentity identity_;
    std::int64_t size_ = 0;
    std::int64_t offset_ = 0; // where the next raw read starts
    std::int64_t bytesHandled_ = 0;
    // Raw bytes of the Unicode encodings waiting to be decoded; a unit can straddle two blocks.
    std::unique_ptr<char[]> raw_;
    std::size_t rawCapacity_ = 0;
    std::size_t rawPending_ = 0;
    // The bytes a unit cut short by the end of the file lacks; it is read as one whole unit.
    std::int64_t missing_ = 0;
};

template <typename Unit> class LineReader;
template <typename Unit> class TextFileWriter;

// A line as the line reader hands it out: a view into the reader's buffer, behind which more
// bytes can always be read. Only the line reader makes such lines and only the writer relies on
// that room, to move a short line to its piece in one copy of fixed size.
template <typename Unit> class PaddedLine {
public:
    PaddedLine() = default;
    std::basic_string_view<Unit> text() const { return text_; }

private:
    friend class LineReader<Unit>;
    friend class TextFileWriter<Unit>;

    // Bytes that can be read past the end of the text.
    static constexpr std::size_t Slack = 64;

    explicit PaddedLine(std::basic_string_view<Unit> text) : text_(text) {}

    std::basic_string_view<Unit> text_;
};

// Writes one piece at a time through a PieceWriter in a given format: started anew, the mark
// FF FE first in the Unicode format, then text collected in the writer's blocks and handed over
// as a block fills and at the end of the piece.
template <typename Unit> class TextFileWriter {
public:
    explicit TextFileWriter(PieceWriter& writer);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;
    // Writes what is buffered, quietly: reached only when a failure of the caller's own ends the
    // file, and what was cut before it stays in its piece. A piece that failed gets nothing more.
    ~TextFileWriter();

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

extern template class TextFileWriter<char>;
extern template class TextFileWriter<char16_t>;
