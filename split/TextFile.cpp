/*
 * Opens input text files, tells their encoding from the byte-order mark, reads them block by block
 * as bytes or as decoded UTF-16 units, and writes output pieces through OutputFile, which refuses
 * a path that names the input. A TextFileReader reads the mark once in its constructor and seeks
 * to the first byte after it. From then on read() either passes bytes through or decodes UTF-16
 * and UTF-32, carrying the bytes of a unit cut at a block's end over to the next call in raw_.
 * TextFileWriter collects units in a fixed buffer and hands each full buffer to its OutputFile;
 * start() opens a piece before any append, and finish() flushes and closes it. Every failure
 * throws Failure with a message naming the file and the reason.
 */
#include "TextFile.h"

#include "base/Failure.h"

#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The writer's buffer size in bytes, 131072: that is 131072 units of char or 65536 of char16_t.
constexpr std::size_t BlockBytes = 1 << 17;
constexpr char16_t ReplacementCharacter = 0xFFFD;

// Builds the message thrown for a failed QFile operation: the operation, the quoted path, then
// QFile's own error text.
QString failure(const char* operation, const QString& path, const QFile& file) {
    return QStringLiteral("Cannot %1 \"%2\": %3")
        .arg(QLatin1String(operation), path, file.errorString());
}

struct Mark {
    InputEncoding encoding;
    int length;
};

// The byte-order mark tests, in the order that decides between overlapping marks (FF FE 00 00 is
// UTF-32 before it is UTF-16).
Mark markOf(const unsigned char* b, qint64 length) {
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
    // No mark is recognised, which includes a file of fewer than two bytes: the text starts at
    // byte 0 and is read as bytes.
    return {InputEncoding::Ansi, 0};
}

// Reads up to four bytes from the start of a newly opened file. A short file answers fewer, and
// markOf tests only the bytes it got. The file is left after those bytes, whatever the mark's
// length.
Mark readMark(QFile& file, const QString& path) {
    unsigned char first[4] = {0, 0, 0, 0};
    const qint64 got = file.read(reinterpret_cast<char*>(first), sizeof first);
    if (got < 0)
        throw Failure(failure("read", path, file));
    return markOf(first, got);
}

// Unbuffered keeps QFile from holding a buffer of its own under the reader's large blocks.
void openForReading(QFile& file, const QString& path) {
    if (path.isEmpty())
        throw Failure(QStringLiteral("Cannot open \"\": no file name was given"));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Failure(failure("open", path, file));
}

// Assembles one UTF-16 unit from two bytes in the file's order; e.g. bytes 3D D8 give 0xD83D
// little-endian and 0x3DD8 big-endian.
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
    // A code point above U+FFFF becomes a surrogate pair. For U+1F600, 0xF600 remains after
    // subtracting 0x10000, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (c >= 0x10000 && c <= 0x10FFFF) {
        c -= 0x10000;
        dest[0] = char16_t(0xD800 + (c >> 10));
        dest[1] = char16_t(0xDC00 + (c & 0x3FF));
        return 2;
    }
    // Values past U+10FFFF and surrogate code points decoded from UTF-32 are not scalar values, so
    // each becomes a single U+FFFD.
    dest[0] = (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) ? ReplacementCharacter : char16_t(c);
    return 1;
}

} // namespace

// A UTF-8 file with a mark is read and written as bytes, like one without a mark; only the UTF-16
// and UTF-32 marks lead to UTF-16 pieces.
TextFormat FormatFor(InputEncoding encoding) {
    return encoding == InputEncoding::Ansi || encoding == InputEncoding::Utf8WithMark
               ? TextFormat::Ansi
               : TextFormat::Unicode;
}

// Opens the file only to read its mark; the QFile closes as it goes out of scope.
InputEncoding DetectTextFormat(const QString& path) {
    QFile file;
    openForReading(file, path);
    return readMark(file, path).encoding;
}

TextFileReader::TextFileReader(const QString& path) : path_(path) {
    openForReading(file_, path);
    size_ = file_.size();
    identity_.path = path;
#ifdef Q_OS_UNIX
    // Device and inode are taken from the open descriptor, so they describe the file actually
    // being read; OutputFile::open compares them to refuse a piece path that names the input. If
    // fstat fails they stay as FileIdentity starts them.
    struct stat status;
    if (::fstat(file_.handle(), &status) == 0) {
        identity_.device = status.st_dev;
        identity_.inode = status.st_ino;
    }
#endif
    const Mark mark = readMark(file_, path);
    encoding_ = mark.encoding;
    // readMark consumed up to four bytes, and some of them may be text: after the UTF-8 mark the
    // fourth byte is read again, and with no mark all four are.
    if (!file_.seek(mark.length))
        throw Failure(failure("read", path, file_));
    // The mark's bytes count as read, so bytesRead_ agrees with the file position.
    bytesRead_ = mark.length;
}

std::size_t TextFileReader::readRaw(char* dest, std::size_t capacity) {
    const qint64 got = file_.read(dest, qint64(capacity));
    if (got < 0)
        throw Failure(failure("read", path_, file_));
    bytesRead_ += got;
    return std::size_t(got);
}

// In the Ansi format bytes pass through unchanged; the constructor has already skipped the mark.
std::size_t TextFileReader::read(char* dest, std::size_t capacity) {
    return readRaw(dest, capacity);
}

std::size_t TextFileReader::read(char16_t* dest, std::size_t capacity) {
    const bool wide = encoding_ == InputEncoding::Utf32LE || encoding_ == InputEncoding::Utf32BE;
    const bool bigEndian =
        encoding_ == InputEncoding::Utf16BE || encoding_ == InputEncoding::Utf32BE;
    // The request is the raw bytes that fill `capacity` units: for UTF-16, capacity 1000 asks 2000
    // bytes; for UTF-32, capacity 1000 asks 500 code points, 2000 bytes. The floor of 4 keeps it
    // at least one unit of either width.
    const std::size_t unitBytes = wide ? 4 : 2;
    // A UTF-32 unit can become two UTF-16 units.
    const std::size_t wantBytes = std::max<std::size_t>(wide ? capacity / 2 * 4 : capacity * 2, 4);
    // The buffer holds the request plus one unit's room, which takes the bytes of a unit cut at
    // the end of the previous block; those pending bytes are carried into a grown buffer.
    if (rawCapacity_ < wantBytes + unitBytes) {
        auto grown = std::make_unique_for_overwrite<char[]>(wantBytes + unitBytes);
        std::memcpy(grown.get(), raw_.get(), rawPending_);
        raw_ = std::move(grown);
        rawCapacity_ = wantBytes + unitBytes;
    }
    std::size_t available = rawPending_;
    // Reads only until one whole unit is in hand, not until the buffer is full, so a short read
    // from the file still yields text.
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
        dest[0] = ReplacementCharacter;
        return 1;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw_.get());
    // Only whole units are decoded; e.g. UTF-16 with 2001 bytes available decodes 1000 units and
    // keeps one byte.
    const std::size_t whole = available / unitBytes * unitBytes;
    std::size_t units = 0;
    if (wide) {
        for (std::size_t i = 0; i < whole; i += unitBytes)
            units += putCodePoint(utf32Unit(bytes + i, bigEndian), dest + units);
    } else if (!bigEndian && std::endian::native == std::endian::little) {
        // Little-endian UTF-16 on a little-endian machine is already in memory order, so it is
        // copied in one piece.
        std::memcpy(dest, bytes, whole);
        units = whole / 2;
    } else {
        for (std::size_t i = 0; i < whole; i += unitBytes)
            dest[units++] = utf16Unit(bytes + i, bigEndian);
    }
    // The bytes of a cut unit, fewer than one unit, move to the front, where the next call
    // completes them.
    rawPending_ = available - whole;
    std::memmove(raw_.get(), raw_.get() + whole, rawPending_);
    return units;
}

namespace {

// Reads errno, so it must be called before anything else that can change errno.
QString systemFailure(const char* operation, const QString& path) {
    return QStringLiteral("Cannot %1 \"%2\": %3")
        .arg(QLatin1String(operation), path, QString::fromLocal8Bit(std::strerror(errno)));
}

QString inputFailure(const QString& path) {
    return QStringLiteral("Cannot write \"%1\": it is the input file being split.").arg(path);
}

} // namespace

OutputFile::~OutputFile() {
    if (isOpen())
        close();
}

#ifdef Q_OS_UNIX

void OutputFile::open(const QString& path, const FileIdentity& input) {
    path_ = path;
    const QByteArray name = QFile::encodeName(path);
    // A new file cannot be the input; only an existing one needs a look before it is emptied.
    descriptor_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only when the path already exists is it compared with the input's device and inode; any
    // other failure to open is reported below.
    if (descriptor_ < 0 && errno == EEXIST) {
        struct stat status;
        if (::stat(name.constData(), &status) == 0 && status.st_dev == input.device &&
            status.st_ino == input.inode)
            throw Failure(inputFailure(path));
        // O_TRUNC empties the existing file; O_CLOEXEC keeps the descriptor out of programs this
        // process executes.
        descriptor_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    if (descriptor_ < 0)
        throw Failure(systemFailure("create", path));
}

void OutputFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor_, data, size);
        // A write interrupted by a signal before writing anything is retried.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so ENOSPC gives the message a reason.
            if (written == 0)
                errno = ENOSPC;
            // The message is built before close(), because close() can change errno.
            const QString reason = systemFailure("write", path_);
            close();
            throw Failure(reason);
        }
        data += written;
        size -= std::size_t(written);
    }
}

void OutputFile::close() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    // Marking the descriptor closed makes a second close() do nothing and makes isOpen() answer
    // false.
    descriptor_ = -1;
}

bool OutputFile::isOpen() const {
    return descriptor_ >= 0;
}

#else

void OutputFile::open(const QString& path, const FileIdentity& input) {
    path_ = path;
    std::error_code error;
    // Given an error_code, equivalent() answers false instead of throwing when a path does not
    // exist yet, so a new piece is simply created.
    if (std::filesystem::equivalent(std::filesystem::path(path.toStdU16String()),
                                    std::filesystem::path(input.path.toStdU16String()), error))
        throw Failure(inputFailure(path));
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Failure(failure("create", path, file_));
}

void OutputFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const qint64 written = file_.write(data, qint64(size));
        if (written <= 0) {
            const QString reason = failure("write", path_, file_);
            close();
            throw Failure(reason);
        }
        data += written;
        size -= std::size_t(written);
    }
}

void OutputFile::close() {
    file_.close();
}

bool OutputFile::isOpen() const {
    return file_.isOpen();
}

#endif

// The buffer keeps LineSlack bytes behind its capacity for the fixed-size copies of appendLine.
template <typename Unit>
TextFileWriter<Unit>::TextFileWriter()
    : buffer_(std::make_unique_for_overwrite<Unit[]>((BlockBytes + LineSlack) / sizeof(Unit))),
      capacity_(BlockBytes / sizeof(Unit)) {}

template <typename Unit> TextFileWriter<Unit>::~TextFileWriter() {
    if (file_.isOpen()) {
        try {
            flush();
        } catch (const Failure&) {
            // Only reached while another failure is being handled; that one gets reported.
        }
    }
}

template <typename Unit>
void TextFileWriter<Unit>::start(const QString& path, const FileIdentity& input) {
    if (file_.isOpen())
        finish();
    // A piece starts with an empty buffer; finish() has already flushed the previous piece.
    used_ = 0;
    file_.open(path, input);
    // U+FEFF is the mark. It reaches the file as FF FE because flush() puts units out
    // little-endian.
    if constexpr (std::is_same_v<Unit, char16_t>)
        append(u"\uFEFF");
}

template <typename Unit> void TextFileWriter<Unit>::finish() {
    if (!file_.isOpen())
        return;
    flush();
    file_.close();
}

template <typename Unit> void TextFileWriter<Unit>::appendLarge(std::basic_string_view<Unit> text) {
    while (!text.empty()) {
        // The buffer is flushed only when full, so every block handed over, except a piece's last,
        // is capacity_ units. With 131000 of 131072 bytes used, 200 bytes go in as 72, then a
        // flush, then 128.
        if (used_ == capacity_)
            flush();
        const std::size_t part = std::min(text.size(), capacity_ - used_);
        std::copy_n(text.data(), part, buffer_.get() + used_);
        used_ += part;
        text.remove_prefix(part);
    }
}

template <typename Unit> void TextFileWriter<Unit>::flush() {
    if (used_ == 0)
        return;
    if constexpr (std::is_same_v<Unit, char16_t> && std::endian::native == std::endian::big) {
        // Pieces are little-endian whatever the machine.
        for (std::size_t i = 0; i < used_; ++i)
            buffer_[i] = char16_t((buffer_[i] << 8) | (buffer_[i] >> 8));
    }
    const std::size_t size = used_ * sizeof(Unit);
    // used_ is cleared before the write, so a write that throws leaves nothing for finish() or the
    // destructor to write again.
    used_ = 0;
    file_.write(reinterpret_cast<const char*>(buffer_.get()), size);
}

// The members are defined in this file, so only these two unit types can be used.
template class TextFileWriter<char>;
template class TextFileWriter<char16_t>;
