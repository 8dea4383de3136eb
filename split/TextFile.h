#pragma once

#include <QFile>
#include <QString>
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

// Reads the first bytes of the file. Throws Failure when it cannot be opened or read.
InputEncoding DetectTextFormat(const QString& path);

// Where a file lives on its device: how a piece is told apart from the input it is cut from, even
// when a link or another name leads to the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    QString path; // for systems without inode numbers
};

// Reads an input file block by block after its byte-order mark, as bytes (Ansi format) or as
// UTF-16 code units (Unicode format).
class TextFileReader {
public:
    // Opens the file and reads its mark. Throws Failure naming the file and the reason.
    explicit TextFileReader(const QString& path);

    InputEncoding encoding() const { return encoding_; }
    TextFormat format() const { return FormatFor(encoding_); }
    std::int64_t size() const { return size_; }
    std::int64_t bytesRead() const { return bytesRead_; }
    const FileIdentity& identity() const { return identity_; }

    // Reads up to `capacity` units into `dest` and answers how many; 0 at the end of the file.
    // Throws Failure when reading fails. Bytes for the Ansi format, UTF-16 for Unicode.
    std::size_t read(char* dest, std::size_t capacity);
    std::size_t read(char16_t* dest, std::size_t capacity);

private:
    std::size_t readRaw(char* dest, std::size_t capacity);

    QString path_;
    QFile file_;
    InputEncoding encoding_ = InputEncoding::Ansi;
    std::int64_t size_ = 0;
    std::int64_t bytesRead_ = 0;
    FileIdentity identity_;
    // Raw bytes of the Unicode encodings waiting to be decoded; a unit can straddle two blocks.
    std::unique_ptr<char[]> raw_;
    std::size_t rawCapacity_ = 0;
    std::size_t rawPending_ = 0;
};

// An output file opened for writing from its start: created, or emptied when it exists, but never
// when it is the input file. Every failure throws Failure naming the file and the reason.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    void open(const QString& path, const FileIdentity& input);
    void write(const char* data, std::size_t size);
    void close();
    bool isOpen() const;

private:
    QString path_;
#ifdef Q_OS_UNIX
    int descriptor_ = -1;
#else
    QFile file_;
#endif
};

// Writes one piece file in a given format: started anew, the mark FF FE first in the Unicode
// format, then text collected in a large buffer and written in blocks.
template <typename Unit> class TextFileWriter {
public:
    TextFileWriter();
    ~TextFileWriter();

    // Starts the piece file at path, refusing the input file itself.
    void start(const QString& path, const FileIdentity& input);
    void append(std::basic_string_view<Unit> text) {
        if (text.size() > capacity_ - used_)
            appendLarge(text);
        else {
            std::copy(text.begin(), text.end(), buffer_.get() + used_);
            used_ += text.size();
        }
    }
    // Bytes that can be read past the end of a text given to appendLine.
    static constexpr std::size_t LineSlack = 64;
    // Lines of up to this many bytes, most lines of a YAML file, move in one fixed-size copy.
    static constexpr std::size_t ShortLine = 32;

    // Appends the text and CR LF. LineSlack bytes past the text's end must be readable (the line
    // reader keeps that room), so a short line moves in one copy of fixed size, without a call
    // and without a branch on its length.
    void appendLine(std::basic_string_view<Unit> text) {
        const std::size_t bytes = text.size() * sizeof(Unit);
        if (text.size() + 2 > capacity_ - used_)
            return appendLarge(text), appendLarge(std::basic_string_view<Unit>(LineBreak, 2));
        Unit* at = buffer_.get() + used_;
        if (bytes <= ShortLine)
            std::memcpy(at, text.data(), ShortLine);
        else
            std::memcpy(at, text.data(), bytes);
        at += text.size();
        at[0] = Unit('\r');
        at[1] = Unit('\n');
        used_ += text.size() + 2;
    }
    // Writes what is buffered and closes the file.
    void finish();
    bool isOpen() const { return file_.isOpen(); }

private:
    static constexpr Unit LineBreak[] = {Unit('\r'), Unit('\n')};

    void appendLarge(std::basic_string_view<Unit> text);
    void flush();

    OutputFile file_;
    std::unique_ptr<Unit[]> buffer_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

extern template class TextFileWriter<char>;
extern template class TextFileWriter<char16_t>;
