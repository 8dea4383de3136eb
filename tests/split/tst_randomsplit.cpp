// The split run against a small, plainly written splitter, on random inputs from a fixed seed:
// every encoding, LF and CR LF, lines from empty to longer than the read buffer, tags with letters
// outside ASCII and with colons, x from 1 to 7. The pieces must agree byte for byte.

#include "FakeFrontEnd.h"
#include "TestFiles.h"
#include "split/ScanKernels.h"
#include "split/SplitRun.h"
#include "split/read/TextScanner.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

enum class Encoding { Ansi, Utf8WithMark, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// A byte that is not part of UTF-8 text, kept apart from every character.
constexpr char32_t RawByte = 0x110000;

// UTF-8 decoded one character at a time; a byte that does not start a well-formed character is
// a raw byte, which matches no tag letter.
std::u32string decodeUtf8(const QByteArray& bytes) {
    std::u32string text;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char lead = b[i];
        int length = lead < 0x80   ? 1
                     : lead < 0xC2 ? 0
                     : lead < 0xE0 ? 2
                     : lead < 0xF0 ? 3
                     : lead < 0xF5 ? 4
                                   : 0;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; length > 0 && k < length; ++k) {
            if (i + k >= n || (b[i + k] & 0xC0) != 0x80)
                length = 0;
            else
                c = (c << 6) | (b[i + k] & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (length == 0 || c < smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            text += RawByte + lead;
            ++i;
        } else {
            text += c;
            i += length;
        }
    }
    return text;
}

char32_t fold(char32_t c) {
    return c >= RawByte ? c : QChar::toCaseFolded(c);
}

bool holdsTag(const std::u32string& line, const std::u32string& tag) {
    for (std::size_t at = 0; at + tag.size() < line.size(); ++at) {
        bool same = line[at + tag.size()] == U':';
        for (std::size_t i = 0; same && i < tag.size(); ++i)
            same = fold(line[at + i]) == fold(tag[i]);
        if (same)
            return true;
    }
    return false;
}

// What the run should write for an input file: its lines (at LF, a CR before it dropped), cut
// before every tag line that finds x tag lines in its piece; "---" lines left out.
QList<QByteArray> plainSplit(const QByteArray& file, const QString& tag, int x) {
    Encoding encoding = Encoding::Ansi;
    QByteArray body = file;
    if (file.startsWith(QByteArray("\xFF\xFE\0\0", 4)))
        encoding = Encoding::Utf32LE, body = file.mid(4);
    else if (file.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        encoding = Encoding::Utf32BE, body = file.mid(4);
    else if (file.startsWith("\xEF\xBB\xBF"))
        encoding = Encoding::Utf8WithMark, body = file.mid(3);
    else if (file.startsWith("\xFF\xFE"))
        encoding = Encoding::Utf16LE, body = file.mid(2);
    else if (file.startsWith("\xFE\xFF"))
        encoding = Encoding::Utf16BE, body = file.mid(2);
    const bool unicode = encoding != Encoding::Ansi && encoding != Encoding::Utf8WithMark;

    // The text as code points (raw bytes for the narrow encodings), and each line's own bytes
    // or units for writing it out.
    std::u32string text;
    if (!unicode) {
        text = decodeUtf8(body);
    } else if (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) {
        QString units;
        for (qsizetype i = 0; i + 1 < body.size(); i += 2) {
            const auto a = char16_t(static_cast<unsigned char>(body[i]));
            const auto b = char16_t(static_cast<unsigned char>(body[i + 1]));
            units +=
                QChar(encoding == Encoding::Utf16LE ? char16_t(a | b << 8) : char16_t(a << 8 | b));
        }
        for (char32_t c : units.toUcs4())
            text += c;
    } else {
        for (qsizetype i = 0; i + 3 < body.size(); i += 4) {
            char32_t c = 0;
            for (int k = 0; k < 4; ++k) {
                const int index = encoding == Encoding::Utf32LE ? 3 - k : k;
                c = c << 8 | static_cast<unsigned char>(body[i + index]);
            }
            text += c;
        }
    }
    std::vector<std::u32string> lines(1);
    for (char32_t c : text) {
        if (c == U'\n') {
            if (!lines.back().empty() && lines.back().back() == U'\r')
                lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();

    const auto encode = [&](const std::u32string& line) {
        if (!unicode) {
            QByteArray bytes;
            for (char32_t c : line)
                bytes += c >= RawByte ? QByteArray(1, char(c - RawByte))
                                      : QString::fromUcs4(&c, 1).toUtf8();
            return bytes;
        }
        const QString units = QString::fromUcs4(line.data(), qsizetype(line.size()));
        return QByteArray(reinterpret_cast<const char*>(units.utf16()), units.size() * 2);
    };
    const QByteArray lineBreak = unicode ? QByteArray("\r\0\n\0", 4) : QByteArray("\r\n");
    const QByteArray header =
        (unicode ? QByteArray("\xFF\xFE") : QByteArray()) + encode(U"---") + lineBreak;

    std::u32string wanted;
    for (char32_t c : tag.toUcs4())
        wanted += c;
    QList<QByteArray> pieces{header};
    int tags = 0;
    for (const std::u32string& line : lines) {
        if (holdsTag(line, wanted)) {
            if (tags == x) {
                pieces.append(header);
                tags = 0;
            }
            ++tags;
        }
        if (line != U"---")
            pieces.last() += encode(line) + lineBreak;
    }
    return pieces;
}

// Random inputs: lines of words, colons, letters outside ASCII, lone CRs, tags in any letter
// case, "---" lines, and now and then a line longer than the read buffer. The same seed gives the
// same cases everywhere: the generator's raw output is fixed by the C++ standard, and the numbers
// are taken from it here rather than by the standard's distributions, which every library
// implements in its own way.
class RandomInput {
public:
    explicit RandomInput(std::uint64_t seed) : random_(seed) {}

    // 0 to n - 1. The remainder's bias towards small numbers is below 2^-50 for these n.
    int below(int n) { return int(random_() % std::uint64_t(n)); }

    QString tag() {
        static const QStringList tags{
            "firstName", "Größe", "k",  "a:b",   "ÉTÉ",
            "naïve",     "中文",  "x:", "Ωmega", QStringLiteral("\U0001F600id"),
            "name"};
        return tags[below(int(tags.size()))];
    }

    // A line as code points; RawByte + b for a byte that is not text (narrow encodings only).
    std::u32string line(const QString& tag, bool narrow) {
        const int kind = below(100);
        if (kind < 5)
            return {};
        if (kind < 10)
            return U"---";
        std::u32string text = words(below(4));
        if (kind < 45)
            text += inAnyCase(tag) + U":" + words(below(3));
        else if (kind < 50)
            text += inAnyCase(tag) + U" :";
        if (below(30) == 0)
            text += std::u32string(std::size_t(60000 + below(150000)), U'l') +
                    (below(2) ? inAnyCase(tag) + U": end" : U"");
        if (narrow && below(15) == 0) {
            static const std::u32string odd[] = {{RawByte + 0xFF},
                                                 {RawByte + 0xC1, RawByte + 0xB3, U':'},
                                                 {RawByte + 0xE2, RawByte + 0x84, U'x'}};
            text += odd[below(3)];
        }
        if (below(20) == 0)
            text.insert(text.size() / 2, 1, U'\r');
        if (!text.empty() && text.back() == U'\r')
            text += U'.';
        return text;
    }

private:
    std::u32string words(int count) {
        static const char32_t letters[] = {U'a',  U'b',          U'Z',  U'0', U' ',
                                           U':',  U'-',          U'é',  U'ß', U'Ω',
                                           U'中', U'\U0001F600', U'\t', U'n', U'e'};
        std::u32string text;
        for (int w = 0; w < count; ++w) {
            for (int i = below(12); i >= 0; --i)
                text += letters[below(int(std::size(letters)))];
            text += U' ';
        }
        return text;
    }

    std::u32string inAnyCase(const QString& tag) {
        std::u32string text;
        for (char32_t c : tag.toUcs4()) {
            const char32_t other = below(2) ? QChar::toUpper(c) : QChar::toLower(c);
            text += QChar::toCaseFolded(other) == QChar::toCaseFolded(c) ? other : c;
        }
        return text;
    }

    std::mt19937_64 random_;
};

QByteArray encodeFile(const std::vector<std::u32string>& lines, Encoding encoding, bool crlf,
                      bool finalBreak) {
    std::u32string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || finalBreak)
            text += crlf ? U"\r\n" : U"\n";
    }
    QByteArray bytes;
    switch (encoding) {
    case Encoding::Ansi:
    case Encoding::Utf8WithMark:
        if (encoding == Encoding::Utf8WithMark)
            bytes = "\xEF\xBB\xBF";
        for (char32_t c : text)
            bytes +=
                c >= RawByte ? QByteArray(1, char(c - RawByte)) : QString::fromUcs4(&c, 1).toUtf8();
        return bytes;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool little = encoding == Encoding::Utf16LE;
        bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        const QString units = QString::fromUcs4(text.data(), qsizetype(text.size()));
        for (QChar unit : units) {
            const char high = char(unit.unicode() >> 8), low = char(unit.unicode() & 0xFF);
            bytes += little ? QByteArray{&low, 1} + QByteArray{&high, 1}
                            : QByteArray{&high, 1} + QByteArray{&low, 1};
        }
        return bytes;
    }
    case Encoding::Utf32LE:
    case Encoding::Utf32BE: {
        const bool little = encoding == Encoding::Utf32LE;
        bytes = little ? QByteArray("\xFF\xFE\0\0", 4) : QByteArray("\0\0\xFE\xFF", 4);
        for (char32_t c : text)
            for (int k = 0; k < 4; ++k)
                bytes += char((c >> (little ? 8 * k : 8 * (3 - k))) & 0xFF);
        return bytes;
    }
    }
    return bytes;
}

// ThreadSanitizer (scripts/test-threads.sh) runs the cases some twenty times slower. Its build
// looks at the writer thread only: a fifth of the rounds still give that thread pieces of every
// kind, and the other builds check every round, the pieces the run writes itself included.
#if defined(__SANITIZE_THREAD__)
constexpr bool UnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool UnderThreadSanitizer = true;
#else
constexpr bool UnderThreadSanitizer = false;
#endif
#else
constexpr bool UnderThreadSanitizer = false;
#endif
constexpr int Rounds = UnderThreadSanitizer ? 30 : 150;

} // namespace

class RandomSplitTest : public QObject {
    Q_OBJECT

    ScanKernel ownKernel_ = ScanKernel::Portable;
    std::size_t ownSpan_ = 0;

private Q_SLOTS:
    // The run writes each piece itself, or cuts ahead while a thread writes them: as far as it
    // likes for a front end without an event loop, up to the next turn for one with. Each kernel
    // the processor has scans and copies the text, in spans small enough that the long lines are
    // longer than the buffer.
    void matchesThePlainSplitter_data() {
        QTest::addColumn<int>("kernel"); // a ScanKernel
        QTest::addColumn<bool>("onThread");
        QTest::addColumn<bool>("eventLoop");
        const ScanKernel own = ActiveScanKernel();
        for (ScanKernel kernel : AllScanKernels)
            if (ScanKernelAvailable(kernel))
                QTest::addRow("%s: pieces written by the run", ScanKernelName(kernel))
                    << int(kernel) << false << true;
        QTest::addRow("%s: on a thread, front end without an event loop", ScanKernelName(own))
            << int(own) << true << false;
        QTest::addRow("%s: on a thread, an event loop taking a turn now and then",
                      ScanKernelName(own))
            << int(own) << true << true;
    }

    void init() {
        ownKernel_ = ActiveScanKernel();
        ownSpan_ = ScanSpanBytes();
    }
    void cleanup() {
        UseScanKernel(ownKernel_);
        SetScanSpanBytes(ownSpan_);
    }

    void matchesThePlainSplitter() {
        QFETCH(int, kernel);
        QFETCH(bool, onThread);
        QFETCH(bool, eventLoop);
        if (UnderThreadSanitizer && !onThread)
            QSKIP("no thread to look at");
        QVERIFY(UseScanKernel(ScanKernel(kernel)));
        SetScanSpanBytes(16384);
        RandomInput random(20240611);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (int round = 0; round < Rounds; ++round) {
            const auto encoding = Encoding(random.below(6));
            const bool narrow = encoding == Encoding::Ansi || encoding == Encoding::Utf8WithMark;
            const QString tag = random.tag();
            const int x = 1 + random.below(7);
            std::vector<std::u32string> lines(std::size_t(random.below(40)));
            for (std::u32string& line : lines)
                line = random.line(tag, narrow);
            const QByteArray file =
                encodeFile(lines, encoding, random.below(2), random.below(4) != 0);

            const QString folder = dir.filePath(QString::number(round));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(writeFile(folder + "/input.yml", file));
            FakeFrontEnd front;
            front.entries = {folder + "/input.yml"};
            front.tag = tag;
            front.everyXthTag(QString::number(x));
            front.eventLoop = eventLoop;
            for (int yield = 1; onThread && yield < 1000; yield += 3)
                front.turnsAt.append(yield);
            SplitRun run(front, front);
            run.setWriterThreadFrom(onThread ? 0 : std::numeric_limits<std::int64_t>::max());
            QCOMPARE(run.run(), SplitOutcome::Finished);
            QVERIFY(front.errors.empty());

            const QList<QByteArray> expected = plainSplit(file, tag, x);
            QList<QByteArray> got;
            for (int i = 1; i <= expected.size() + 1; ++i) {
                const QByteArray piece =
                    readFile(folder + "/input_split" + QString::number(i) + ".yml");
                if (piece != "<missing>")
                    got.append(piece);
            }
            QVERIFY2(got == expected, qPrintable(QStringLiteral("round %1: %2 pieces, %3 expected")
                                                     .arg(round)
                                                     .arg(got.size())
                                                     .arg(expected.size())));
            QDir(folder).removeRecursively();
        }
    }
};

QTEST_GUILESS_MAIN(RandomSplitTest)
#include "tst_randomsplit.moc"
