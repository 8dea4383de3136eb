#pragma once

#include "base/SystemFiles.h"

#include <QString>
#include <cstdint>
#include <memory>

// The reading of an input file. Its first bytes (its byte-order mark) decide how it is decoded,
// and the pieces cut from it are written in the matching format:
//  - no mark, or the UTF-8 mark: the platform's narrow encoding (UTF-8 here). Bytes pass through
//    unchanged, the mark is left out, pieces get no mark;
//  - a UTF-16 or UTF-32 mark: the text is decoded to UTF-16, pieces are UTF-16 little-endian
//    and begin with the mark FF FE.
// Files are read in large blocks; nothing holds a whole file in memory.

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
