/*
 * Opens an input file, picks its decoding from the byte-order mark, and serves its text as raw
 * bytes or as UTF-16 units. The constructor reads up to four bytes, chooses the encoding with
 * markOf and seeks past the mark. Every later byte goes through readRaw, which updates offset_ and
 * bytesHandled_ through counted. Decoding to UTF-16 keeps the bytes of a unit cut by a read in
 * raw_ until the next call, which is why position() subtracts rawPending_; seek clears that state
 * through movedTo.
 */
#include "TextFileReader.h"

#include "base/Failure.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;

struct Mark {
    InputEncoding encoding;
    int length;
};

// The byte-order mark tests, in the order that decides between overlapping marks (FF FE 00 00 is
// UTF-32 before it is UTF-16).
Mark markOf(const unsigned char* b, std::size_t length) {
    if (length >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)
        return {InputEncoding::Utf32LE, 4};
    if (length >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
        return {InputEncoding::Utf32BE, 4};
    if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return {InputEncoding::Utf8WithMark, 3};
    if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return {InputEncoding::Utf16LE, 2};
    if (length >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return {InputEncoding::Utf16BE, 2};
    // No mark, or too few bytes for any mark: length 0, so the constructor seeks back to the
    // file's start.
    return {InputEncoding::Ansi, 0};
}

char16_t utf16Unit(const unsigned char* b, bool bigEndian) {
    return bigEndian ? char16_t((b[0] << 8) | b[1]) : char16_t(b[0] | (b[1] << 8));
}

char32_t utf32Unit(const unsigned char* b, bool bigEndian) {
    return bigEndian
               ? (char32_t(b[0]) << 24) | (char32_t(b[1]) << 16) | (char32_t(b[2]) << 8) | b[3]
               : char32_t(b[0]) | (char32_t(b[1]) << 8) | (char32_t(b[2]) << 16) |
                     (char32_t(b[3]) << 24);
}

// Appends one code point as UTF-16; answers the units written.
std::size_t putCodePoint(char32_t c, char16_t* dest) {
    // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D, giving 0xD83D, and 0xF600 &
    // 0x3FF is 0x200, giving 0xDE00.
    if (c >= 0x10000 && c <= 0x10FFFF) {
        c -= 0x10000;
        dest[0] = char16_t(0xD800 + (c >> 10));
        dest[1] = char16_t(0xDC00 + (c & 0x3FF));
        return 2;
    }
    // A UTF-32 value past U+10FFFF, or a lone surrogate, becomes one U+FFFD unit.
    dest[0] = (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? ReplacementCharacter : char16_t(c);
    return 1;
}

bool isWide(InputEncoding encoding) {
    return encoding == InputEncoding::Utf32LE || encoding == InputEncoding::Utf32BE;
}

} // namespace

TextFormat FormatFor(InputEncoding encoding) {
    // The UTF-8 mark is skipped on reading, so its text is written in the same format as unmarked
    // text.
    return encoding == InputEncoding::Ansi || encoding == InputEncoding::Utf8WithMark
               ? TextFormat::Ansi
               : TextFormat::Unicode;
}

TextFileReader::TextFileReader(const QString& path) : path_(path) {
    if (path.isEmpty())
        throw Failure(QStringLiteral("Cannot open \"\": no file name was given"));
    std::error_code error;
    file_ = SystemFile::openForReading(path, error);
    if (error)
        throw Failure(
            SystemFailureText(error == FileRefusal::NotRegularFile ? "read" : "open", path, error));
    identity_ = file_.identity(error);
    if (!error)
        size_ = file_.size(error);
    if (error)
        throw Failure(SystemFailureText("open", path, error));

    // Short reads are repeated until four bytes arrive or the file ends, so a file of 0 to 3 bytes
    // still gets its mark tested.
    unsigned char first[4] = {0, 0, 0, 0};
    std::size_t got = 0;
    while (got < sizeof first) {
        const std::size_t part = readRaw(reinterpret_cast<char*>(first) + got, sizeof first - got);
        if (part == 0)
            break;
        got += part;
    }
    const Mark mark = markOf(first, got);
    encoding_ = mark.encoding;
    // Seeking resets offset_ to the mark's length; the bytes read here still count in
    // bytesHandled_.
    seek(mark.length);
}

TextFileReader::~TextFileReader() = default;

std::size_t TextFileReader::readRaw(char* dest, std::size_t capacity) {
    std::error_code error;
    const std::size_t got = file_.read(dest, capacity, error);
    if (error)
        throw Failure(SystemFailureText("read", path_, error));
    return counted(std::int64_t(got));
}

void TextFileReader::seek(std::int64_t position) {
    std::error_code error;
    if (!file_.seek(position, error))
        throw Failure(SystemFailureText("read", path_, error));
    movedTo(position);
}

std::size_t TextFileReader::counted(std::int64_t got) {
    // A file read to its end before the size it had when opened was cut short under the run.
    if (got == 0 && offset_ < size_)
        failChanged();
    offset_ += got;
    bytesHandled_ += got;
    return std::size_t(got);
}

void TextFileReader::movedTo(std::int64_t position) {
    // Pending raw bytes and a cut unit belong to the old place, so both are dropped.
    offset_ = position;
    rawPending_ = 0;
    missing_ = 0;
}

void TextFileReader::failChanged() const {
    throw Failure(
        QStringLiteral("Cannot read \"%1\" to its end: it changed while being read.").arg(path_));
}

std::size_t TextFileReader::read(char* dest, std::size_t capacity) {
    return readRaw(dest, capacity);
}

std::size_t TextFileReader::read(char16_t* dest, std::size_t capacity) {
    const bool wide = isWide(encoding_);
    const bool bigEndian =
        encoding_ == InputEncoding::Utf16BE || encoding_ == InputEncoding::Utf32BE;
    const std::size_t unitBytes = wide ? 4 : 2;
    // A UTF-32 unit can become two UTF-16 units.
    const std::size_t wantBytes = std::max<std::size_t>(wide ? capacity / 2 * 4 : capacity * 2, 4);
    if (rawCapacity_ < wantBytes + unitBytes) {
        auto grown = std::make_unique_for_overwrite<char[]>(wantBytes + unitBytes);
        // Growing keeps the bytes of a unit left over from the last call.
        if (rawPending_ > 0)
            std::memcpy(grown.get(), raw_.get(), rawPending_);
        raw_ = std::move(grown);
        rawCapacity_ = wantBytes + unitBytes;
    }
    std::size_t available = rawPending_;
    // Reads only while less than one whole unit is in hand; a single read of many units ends the
    // loop.
    while (available < unitBytes) {
        const std::size_t got = readRaw(raw_.get() + available, wantBytes - available);
        if (got == 0)
            break;
        available += got;
    }
    if (available < unitBytes) {
        // A truncated last unit is not text; keep a mark of it rather than drop it silently.
        rawPending_ = 0;
        if (available == 0)
            return 0;
        // Example: a UTF-32 file that ends 3 bytes into a unit gives missing_ 1, so position()
        // counts the cut unit as four bytes.
        missing_ = std::int64_t(unitBytes - available);
        dest[0] = ReplacementCharacter;
        return 1;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw_.get());
    // Example: 4001 bytes of UTF-16 decode as 2000 units; the last byte waits in raw_ for the next
    // call.
    const std::size_t whole = available / unitBytes * unitBytes;
    std::size_t units = 0;
    if (wide) {
        for (std::size_t i = 0; i < whole; i += unitBytes)
            units += putCodePoint(utf32Unit(bytes + i, bigEndian), dest + units);
    } else if (!bigEndian && std::endian::native == std::endian::little) {
        std::memcpy(dest, bytes, whole);
        units = whole / 2;
    } else {
        for (std::size_t i = 0; i < whole; i += unitBytes)
            dest[units++] = utf16Unit(bytes + i, bigEndian);
    }
    rawPending_ = available - whole;
    if (rawPending_ > 0)
        std::memmove(raw_.get(), raw_.get() + whole, rawPending_);
    return units;
}

std::int64_t TextFileReader::bytesOf(const char16_t* text, std::size_t units) const {
    if (!isWide(encoding_))
        return std::int64_t(units) * 2;
    // Four bytes make one code point, which is one unit or a surrogate pair; decoding makes no
    // other surrogates.
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < units; ++i)
        pairs += text[i] >= 0xD800 && text[i] <= 0xDBFF;
    // Example: three units, one of them a high surrogate, are one surrogate pair and one single
    // unit: two code points, 8 bytes.
    return std::int64_t(units - pairs) * 4;
}
