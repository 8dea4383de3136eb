// The fast text scan on its own, at its edges: the 64-unit block scan for separator lines and tag
// candidates, the word-at-a-time tag compare, the scanner's span and buffer boundaries and its
// long lines, and the copy that makes every line break CR LF, which reads past a run's ends.
// Every case runs once with each kernel the processor has.

#include "TestFiles.h"
#include "split/ScanKernels.h"
#include "split/read/BlockScan.h"
#include "split/read/TagMatcher.h"
#include "split/read/TextFileReader.h"
#include "split/read/TextScanner.h"
#include "split/write/CrLfCopy.h"
#include "split/write/DiskPieceFiles.h"
#include "split/write/PieceBuffer.h"

#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// One line as a plain reading of the rules gives it: its text and whether it holds the tag and a
// colon, compared without regard to case.
struct PlainLine {
    QString text;
    bool isTagLine;
    bool operator==(const PlainLine&) const = default;
};

QString folded(const QString& text) {
    auto codePoints = text.toUcs4();
    for (auto& c : codePoints)
        c = QChar::toCaseFolded(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                             codePoints.size());
}

std::vector<PlainLine> plainLines(const QString& text, const QString& tag) {
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    std::vector<PlainLine> result;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        result.push_back({line, folded(line).contains(folded(tag) + u':')});
    }
    return result;
}

// The pieces a split at every tag line makes of the plain lines, as their lines: separator lines
// left out, a piece opened by every tag line but the first.
std::vector<QStringList> plainPieces(const std::vector<PlainLine>& lines) {
    std::vector<QStringList> pieces(1);
    bool tagSeen = false;
    for (const PlainLine& line : lines) {
        if (line.isTagLine) {
            if (tagSeen)
                pieces.emplace_back();
            tagSeen = true;
        }
        if (line.text != QLatin1String("---"))
            pieces.back().append(line.text);
    }
    return pieces;
}

template <typename Unit> QString textOf(std::basic_string_view<Unit> units) {
    if constexpr (sizeof(Unit) == 1)
        return QString::fromUtf8(units.data(), qsizetype(units.size()));
    else
        return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

QByteArray encoded(const QString& text, bool unicode) {
    if (!unicode)
        return text.toUtf8();
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// The pieces the scanner cuts a file into at every tag line, as their lines: the runs of a piece
// joined and divided at their line feeds, a CR before one dropped.
template <typename Unit> struct RecordingSink {
    std::vector<QString> texts{QString()};
    void append(TextRun<Unit> run) { texts.back() += textOf(run.text()); }
};

template <typename Unit>
std::vector<QStringList> scannedPieces(const QString& path, const QString& tag) {
    TextFileReader file(path);
    TextScanner<Unit> scanner(file, tag, 1);
    RecordingSink<Unit> sink;
    for (;;) {
        using Step = typename TextScanner<Unit>::Step;
        const Step step = scanner.next(sink);
        if (step == Step::End)
            break;
        if (step == Step::Cut) {
            sink.texts.emplace_back();
            scanner.openPiece(tag);
        }
    }
    const std::vector<QString>& texts = sink.texts;
    std::vector<QStringList> pieces;
    for (const QString& text : texts) {
        QStringList lines = text.split(u'\n');
        lines.removeLast(); // every line of a piece ends with a line break
        for (QString& line : lines)
            if (line.endsWith(u'\r'))
                line.chop(1);
        pieces.push_back(lines);
    }
    return pieces;
}

struct AnyPiece final : PieceCheck {
    void mayOverwrite(const PieceName&, const FileIdentity&, const PieceFiles&) override {}
};

// A block of text with room around it, as the scanner's buffer has: `before` units, then the
// block's 64, then room for the reads past it.
template <typename Unit> struct PaddedBlock {
    std::vector<Unit> units;
    explicit PaddedBlock(const QByteArray& block, std::size_t before = 16)
        : units(before + block.size() + 64, Unit(0)), before_(before) {
        for (qsizetype i = 0; i < block.size(); ++i)
            units[before + std::size_t(i)] = Unit(static_cast<unsigned char>(block[i]));
    }
    const Unit* at(std::ptrdiff_t index) const { return units.data() + before_ + index; }

private:
    std::size_t before_;
};

} // namespace

class LineScanTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Short lines that fill exactly `units` units of text.
    static QString filler(int units) {
        QString text;
        while (units - text.size() > 100)
            text += QString(99, u'x') + u'\n';
        return text + QString(units - text.size() - 1, u'x') + u'\n';
    }

    // Checks the scanner's pieces against the plain reading, for both kinds of units.
    void compareWithPlainReading(const QString& text, const QString& tag) {
        const QString path = dir_.filePath("scan.yml");
        const std::vector<QStringList> expected = plainPieces(plainLines(text, tag));
        QVERIFY(writeFile(path, encoded(text, false)));
        QVERIFY(scannedPieces<char>(path, tag) == expected);
        QVERIFY(writeFile(path, encoded(text, true)));
        QVERIFY(scannedPieces<char16_t>(path, tag) == expected);
    }

    template <typename Unit>
    static BlockMasks masksOf(const QByteArray& block, const QString& tag) {
        const PaddedBlock<Unit> padded(block);
        const TagMatcher<Unit> matcher(tag);
        return BlockScanFor<Unit>(ActiveScanKernel()).masks(padded.at(1), matcher.scanSetup());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void blockScan_data() {
        QTest::addColumn<QByteArray>("block"); // the unit before the block, 64 units, what follows
        QTest::addColumn<QString>("tag");
        QTest::addColumn<quint64>("separators");
        QTest::addColumn<quint64>("candidates");

        const QByteArray blank(70, 'x');
        QByteArray names = blank;
        names.replace(1, 5, "name:");  // colon at 4
        names.replace(11, 5, "NAME:"); // 14
        names.replace(21, 5, "nqme:"); // 24: first and last letters fit, the rest is judged later
        names.replace(31, 5, "namx:"); // 34: last letter differs
        names.replace(41, 5, "xame:"); // 44: first letter differs
        names.replace(51, 5,
                      "\xC3"
                      "ame:"); // 54: a byte outside ASCII where the first letter is
        QTest::newRow("colons with the tag's first and last letters")
            << names << "name" << quint64(0) << quint64(1ULL << 4 | 1ULL << 14 | 1ULL << 24);
        QTest::newRow("every colon for the empty tag")
            << names << "" << quint64(0)
            << quint64(1ULL << 4 | 1ULL << 14 | 1ULL << 24 | 1ULL << 34 | 1ULL << 44 | 1ULL << 54);
        QTest::newRow("no colon in ASCII for a tag outside ASCII")
            << names << QStringLiteral("näme") << quint64(0) << quint64(0);
        QTest::newRow("no colon for a tag holding a line feed")
            << names << QStringLiteral("na\nme") << quint64(0) << quint64(0);
        QByteArray first = blank;
        first.replace(0, 2, "e:");
        QTest::newRow("a colon first, the tag before the block")
            << first << "e" << quint64(0) << quint64(1);

        QByteArray separators = blank;
        separators.replace(0, 5, "\n---\n");    // the unit before the block is a line feed
        separators.replace(10, 5, "\n---\n");   // 10
        separators.replace(20, 6, "\n---\r\n"); // 20
        separators.replace(30, 6, "\n--- \n");  // a blank after it: a line like any other
        separators.replace(40, 6, "\n----\n");  // four dashes
        separators.replace(50, 5, " ---\n");    // not at a line's start
        separators.replace(62, 6, "\n---\r\n"); // 62, its end past the block
        QTest::newRow("separator lines")
            << separators << "name" << quint64(1ULL | 1ULL << 10 | 1ULL << 20 | 1ULL << 62)
            << quint64(0);
        QByteArray lone = blank;
        lone.replace(0, 5, "\n---\r");
        lone[5] = 'x';
        QTest::newRow("a CR without its line feed") << lone << "name" << quint64(0) << quint64(0);
    }

    void blockScan() {
        QFETCH(QByteArray, block);
        QFETCH(QString, tag);
        QFETCH(quint64, separators);
        QFETCH(quint64, candidates);
        const BlockMasks bytes = masksOf<char>(block, tag);
        QCOMPARE(quint64(bytes.separators), separators);
        QCOMPARE(quint64(bytes.candidates), candidates);
        const BlockMasks units = masksOf<char16_t>(block, tag);
        QCOMPARE(quint64(units.separators), separators);
        QCOMPARE(quint64(units.candidates), candidates);
    }

    // Every offset of a block: a separator line, a colon after a one-letter tag, and a unit
    // outside ASCII, moved one unit at a time.
    void blockScanAtEveryOffset() {
        const BlockScanFunctions<char> bytes = BlockScanFor<char>(ActiveScanKernel());
        const BlockScanFunctions<char16_t> units = BlockScanFor<char16_t>(ActiveScanKernel());
        const TagMatcher<char> tag(QStringLiteral("k"));
        const TagMatcher<char16_t> wideTag(QStringLiteral("k"));
        for (int offset = 0; offset < 64; ++offset) {
            QByteArray block(70, 'k');
            block.replace(offset, 5, "\n---\n");
            const PaddedBlock<char> separator(block);
            const PaddedBlock<char16_t> wideSeparator(block);
            QCOMPARE(quint64(bytes.masks(separator.at(1), tag.scanSetup()).separators),
                     1ULL << offset);
            QCOMPARE(quint64(units.masks(wideSeparator.at(1), wideTag.scanSetup()).separators),
                     1ULL << offset);
            block = QByteArray(70, 'k');
            block[offset + 1] = ':';
            const PaddedBlock<char> colon(block);
            const PaddedBlock<char16_t> wideColon(block);
            QCOMPARE(quint64(bytes.masks(colon.at(1), tag.scanSetup()).candidates), 1ULL << offset);
            QCOMPARE(quint64(bytes.colons(colon.at(1))), 1ULL << offset);
            QCOMPARE(quint64(units.masks(wideColon.at(1), wideTag.scanSetup()).candidates),
                     1ULL << offset);
            QCOMPARE(quint64(units.colons(wideColon.at(1))), 1ULL << offset);
            block[offset + 1] = '\xE9';
            const PaddedBlock<char> high(block);
            PaddedBlock<char16_t> wideHigh(block);
            QCOMPARE(quint64(bytes.masks(high.at(1), tag.scanSetup()).high), 1ULL << offset);
            wideHigh.units[16 + std::size_t(offset) + 1] = u'\u2126';
            QCOMPARE(quint64(units.masks(wideHigh.at(1), wideTag.scanSetup()).high),
                     1ULL << offset);
        }
    }

    // The kernel against the portable loop on random blocks of the units that matter.
    void blockScanAgreesWithThePortableLoop() {
        std::mt19937 random(20240611);
        const char alphabet[] = {'\n', '\r', '-', ':', 'a', 'A', 'e', 'E', 'x', '\xC3', '\x80'};
        for (const QString& tag : {QStringLiteral("a"), QStringLiteral("ae"), QStringLiteral("AxE"),
                                   QString(), QStringLiteral("é")}) {
            const TagMatcher<char> bytesTag(tag);
            const TagMatcher<char16_t> unitsTag(tag);
            for (int round = 0; round < 2000; ++round) {
                QByteArray block(80, 'x');
                for (char& unit : block)
                    unit = alphabet[random() % sizeof alphabet];
                const PaddedBlock<char> bytes(block);
                const PaddedBlock<char16_t> units(block);
                const auto same = [](const BlockMasks& a, const BlockMasks& b) {
                    return a.separators == b.separators && a.candidates == b.candidates &&
                           a.high == b.high;
                };
                QVERIFY(same(
                    BlockScanFor<char>(ActiveScanKernel()).masks(bytes.at(8), bytesTag.scanSetup()),
                    BlockScanFor<char>(ScanKernel::Portable)
                        .masks(bytes.at(8), bytesTag.scanSetup())));
                QVERIFY(same(BlockScanFor<char16_t>(ActiveScanKernel())
                                 .masks(units.at(8), unitsTag.scanSetup()),
                             BlockScanFor<char16_t>(ScanKernel::Portable)
                                 .masks(units.at(8), unitsTag.scanSetup())));
            }
        }
    }

    void tagCompare_data() {
        QTest::addColumn<QByteArray>("before"); // bytes in the buffer before the line
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("expected");

        QTest::newRow("exact") << QByteArray() << QByteArray("firstName: a") << "firstName" << true;
        QTest::newRow("capitals") << QByteArray() << QByteArray("FIRSTNAME: a") << "firstName"
                                  << true;
        QTest::newRow("inside a longer key")
            << QByteArray() << QByteArray("lastName: a") << "Name" << true;
        QTest::newRow("blank before the colon")
            << QByteArray() << QByteArray("firstName : a") << "firstName" << false;
        QTest::newRow("one letter off")
            << QByteArray() << QByteArray("firstNane: a") << "firstName" << false;
        QTest::newRow("letter and digit differ by the case bit")
            << QByteArray() << QByteArray("x\x10:") << "x0" << false;
        QTest::newRow("eight letters, one word")
            << QByteArray() << QByteArray("abcdefgh:") << "ABCDEFGH" << true;
        QTest::newRow("nine letters, two words")
            << QByteArray() << QByteArray("-abcdefghi:") << "abcdefghi" << true;
        QTest::newRow("seventeen letters")
            << QByteArray() << QByteArray("abcdefghijklmnopq:") << "abcdefghijklmnopq" << true;
        QTest::newRow("line shorter than the tag")
            << QByteArray() << QByteArray("Name:") << "firstName" << false;
        QTest::newRow("the buffer before the line holds the tag's start")
            << QByteArray("first") << QByteArray("Name: a") << "firstName" << false;
        QTest::newRow("a colon first in the line")
            << QByteArray("Name") << QByteArray(": a") << "Name" << false;
        QTest::newRow("a colon inside the tag")
            << QByteArray() << QByteArray("a:b: 1") << "A:B" << true;
        QTest::newRow("letters outside ASCII")
            << QByteArray() << QByteArray("GRÖßE: 1") << "größe" << true;
        QTest::newRow("a character that folds to an ASCII tag letter")
            << QByteArray() << QByteArray("\xE2\x84\xAA: 1") << "k" << true;
        QTest::newRow("an overlong s") << QByteArray() << QByteArray("\xC1\xB3: 1") << "s" << false;
        QTest::newRow("an overlong s in three bytes")
            << QByteArray() << QByteArray("\xE0\x81\xB3: 1") << "s" << false;
        QTest::newRow("an overlong non-ASCII letter")
            << QByteArray() << QByteArray("\xE0\x83\xB6: 1") << QStringLiteral("ö") << false;
        QTest::newRow("a stray lead byte inside the tag")
            << QByteArray() << QByteArray("fi\xC3rstName: 1") << "firstName" << false;
        QTest::newRow("the line before ends in the tag's start")
            << QByteArray("first\n") << QByteArray("Name: a") << "firstName" << false;
        QTest::newRow("a character cut by the line feed")
            << QByteArray("\xC3\n") << QByteArray("\xA9: a") << QStringLiteral("é") << false;
    }

    // The tag test at each colon, with the line placed in the middle of a buffer whose bytes
    // before it must not count: the scanner lets the test start anywhere before the line, and
    // the line's own start.
    void tagCompare() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, line);
        QFETCH(QString, tag);
        QFETCH(bool, expected);
        const QByteArray buffer = QByteArray(16, 'x') + before + line + QByteArray(16, 'x');
        const char* start = buffer.constData() + 16 + before.size();
        const TagMatcher<char> matcher(tag);
        const bool beforeIsALine = before.endsWith('\n');
        for (const char* from : {start, beforeIsALine ? buffer.constData() : start}) {
            bool found = false;
            for (const char* at = start; at < start + line.size(); ++at)
                if (*at == ':')
                    found = found || matcher.endsWithTag(from, at);
            QCOMPARE(found, expected);
        }

        const QString text = QString::fromUtf8(line);
        if (text.toUtf8() != line || QString::fromUtf8(before).toUtf8() != before)
            return; // not text in UTF-16
        const QString wideBuffer = QString(16, u'x') + QString::fromUtf8(before) + text;
        const auto* wideStart = reinterpret_cast<const char16_t*>(wideBuffer.utf16()) + 16 +
                                QString::fromUtf8(before).size();
        const TagMatcher<char16_t> wideMatcher(tag);
        bool found = false;
        for (const char16_t* at = wideStart; at < wideStart + text.size(); ++at)
            if (*at == u':')
                found = found || wideMatcher.endsWithTag(wideStart, at);
        QCOMPARE(found, expected);
    }

    // Lines of every length from 0 to 130 put the line feeds at every offset of a block, with
    // and without CR, every tenth line holds the tag and every seventh is a separator.
    void linesEndingAtEveryOffset() {
        QString text;
        for (int length = 0; length <= 130; ++length) {
            QString line =
                length % 10 == 0 && length >= 10 ? QStringLiteral("firstName:") : QString();
            line += QString(length - line.size(), QChar(u'a' + length % 26));
            if (length % 7 == 3)
                line = QStringLiteral("---");
            text += line + (length % 3 == 0 ? "\r\n" : "\n");
        }
        compareWithPlainReading(text, QStringLiteral("firstName"));
    }

    // The tag and its colon straddle the boundaries: of a 64-unit block, and of a span read,
    // where the line is moved to the front of the buffer and the next span read behind it.
    void tagStraddlingABoundary_data() {
        QTest::addColumn<int>("colonAt"); // the colon's offset in the file's text
        for (int span :
             {int(TextScanner<char>::readUnits()), int(TextScanner<char16_t>::readUnits())})
            for (int colonAt : {span - 1, span, span + 1, span + 4, span + 8, span + 9})
                QTest::newRow(qPrintable(QString::number(colonAt))) << colonAt;
        for (int colonAt : {63, 64, 65, 68, 127, 128})
            QTest::newRow(qPrintable(QString::number(colonAt))) << colonAt;
    }

    void tagStraddlingABoundary() {
        QFETCH(int, colonAt);
        const QString tag = QStringLiteral("firstName");
        // Short lines fill the text up to the tag line's start; the tag line starts with the tag,
        // so its colon lands at colonAt.
        const QString before = filler(colonAt - int(tag.size()));
        compareWithPlainReading(before + "FirstName: a\nb\n", tag);
        compareWithPlainReading(before + "firstNam : a\n", tag);
        compareWithPlainReading(before + "---\nfirstName: a\n---\r\nfirstName: b\n", tag);
        // In a long line, where the scanner keeps only the line's last units between reads: as
        // the piece's first tag line, and after one, where it opens the next piece.
        const int buffer = int(TextScanner<char>::bufferUnits());
        compareWithPlainReading(QString(colonAt - int(tag.size()), u'x') +
                                    "firstName:" + QString(buffer, u'y') + "\nz\n",
                                tag);
        const QString first = QStringLiteral("firstName: 0\n");
        compareWithPlainReading(first + QString(colonAt - int(tag.size() + first.size()), u'x') +
                                    "firstName:" + QString(buffer, u'y') + "\nz\n",
                                tag);
    }

    // A file that fills a span or the buffer to its very end: the last run is copied by vectors
    // that read past its end, into the room the scanner keeps behind the text.
    void lastLineAtTheEndOfTheBuffer_data() {
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("lastLength");
        QTest::addColumn<bool>("lineBreak");
        for (bool unicode : {false, true}) {
            const int span =
                int(unicode ? TextScanner<char16_t>::readUnits() : TextScanner<char>::readUnits());
            for (int units : {span, 4 * span})
                for (int lastLength : {0, 1, 15, 31, 32, 33})
                    for (bool lineBreak : {false, true})
                        QTest::addRow("%s, %d units, last line of %d, %s",
                                      unicode ? "UTF-16" : "UTF-8", units, lastLength,
                                      lineBreak ? "line break" : "no line break")
                            << unicode << units << lastLength << lineBreak;
        }
    }

    void lastLineAtTheEndOfTheBuffer() {
        QFETCH(bool, unicode);
        QFETCH(int, units);
        QFETCH(int, lastLength);
        QFETCH(bool, lineBreak);
        const QString last = QString(lastLength, u'z') + (lineBreak ? "\n" : "");
        const QString text = filler(units - int(last.size())) + last;
        const QString path = dir_.filePath("full.yml");
        QVERIFY(writeFile(path, encoded(text, unicode)));
        const QString piecePath = dir_.filePath("full_split1.yml");
        QFile::remove(piecePath);

        TextFileReader file(path);
        DiskPieceFiles disk;
        AnyPiece anyPiece;
        QString written;
        for (const PlainLine& line : plainLines(text, "t"))
            written += line.text + "\r\n";
        const QByteArray expected = encoded(written, unicode);
        PieceWriter pieces(disk);
        const PieceName name(pieces.stem(dir_.filePath("full_split")), 1);
        if (unicode)
            copyWholeFile<char16_t>(file, pieces, name, anyPiece);
        else
            copyWholeFile<char>(file, pieces, name, anyPiece);
        QVERIFY(readFile(piecePath) == expected);
    }

    // Lines longer than the buffer go out in parts as they are read where they stay in the piece
    // in work; where one may open the next piece it is judged to its end (or its first tag),
    // keeping only its last units, and then read again: a tag at the very end of one, a CR and
    // its LF split by a read, and a line that ends the file without a line break.
    void longLines_data() {
        QTest::addColumn<QString>("text");
        const int buffer = int(TextScanner<char>::bufferUnits());
        QTest::newRow("tag at the end of a long line")
            << QString(3 * buffer, u'x') + "-firstName: 1\nfirstName: 2\n";
        QTest::newRow("tag at the start of a long line")
            << "a\nfirstName: " + QString(3 * buffer, u'x') + "\nb\n";
        QTest::newRow("CR and LF on both sides of a read")
            << QString(2 * buffer - 1, u'x') + "\r\nfirstName: 1\n";
        QTest::newRow("lone CRs stay inside the line") << QString(buffer, u'\r') + "firstName:";
        QTest::newRow("long line ends the file") << "firstName: 1\n" + QString(buffer + 7, u'x');
        QTest::newRow("a long tag line opens the next piece")
            << "firstName: 1\n" + QString(2 * buffer, u'x') + "firstName: 2\nc\n";
        QTest::newRow("a long line after a full piece holds no tag")
            << "firstName: 1\n" + QString(2 * buffer, u'x') + "\r\nfirstName: 2\n";
        QTest::newRow("a long line after a full piece ends the file")
            << "firstName: 1\n" + QString(2 * buffer, u'x') + "firstName:";
        QTest::newRow("a long line after a full piece, CR and LF split by a read")
            << "firstName: 1\n" + QString(2 * buffer - 14, u'x') + "\r\nz\n";
    }

    void longLines() {
        QFETCH(QString, text);
        compareWithPlainReading(text, QStringLiteral("firstName"));
    }

    // The copy into the pieces: a CR before every line feed that lacks one, at every offset of
    // its vectors, a CR LF split between two runs, and the unit before a run, which tells whether
    // a line feed that starts it lacks its CR.
    void crLfCopy_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("splitAt"); // the text is copied as two runs
        QTest::addColumn<QByteArray>("expected");
        for (int at = 0; at < 70; ++at) {
            QByteArray text(70, 'a');
            text[at] = '\n';
            QByteArray expected = text;
            expected.insert(at, '\r');
            QTest::addRow("a line feed at %d", at) << text << 70 << expected;
            text[at] = '\r';
            QTest::addRow("a lone CR at %d", at) << text << 70 << text;
        }
        QTest::newRow("CR LF, lone LF, lone CR")
            << QByteArray("a\r\nb\nc\rd\r\n\n\r") << 20 << QByteArray("a\r\nb\r\nc\rd\r\n\r\n\r");
        QTest::newRow("CR LF split between two runs")
            << QByteArray("ab\r\ncd\n") << 3 << QByteArray("ab\r\ncd\r\n");
        QTest::newRow("a run that starts with a bare line feed")
            << QByteArray("ab\n\nc") << 3 << QByteArray("ab\r\n\r\nc");
        QByteArray many;
        for (int i = 0; i < 40; ++i)
            many += i % 2 ? "\n" : "x\r\n";
        QTest::newRow("many in one vector")
            << many << 33 << QByteArray(many).replace("\r\n", "\n").replace("\n", "\r\n");
    }

    void crLfCopy() {
        QFETCH(QByteArray, text);
        QFETCH(int, splitAt);
        QFETCH(QByteArray, expected);
        copyInTwoRuns<char>(text, splitAt, expected);
        copyInTwoRuns<char16_t>(text, splitAt, expected);
    }

private:
    template <typename Unit>
    static void copyWholeFile(TextFileReader& file, PieceWriter& pieces, const PieceName& name,
                              PieceCheck& check) {
        TextScanner<Unit> scanner(file, "t", std::numeric_limits<std::int64_t>::max());
        PieceBuffer<Unit> piece(pieces);
        piece.start(name, check);
        while (scanner.next(piece) != TextScanner<Unit>::Step::End) {
        }
        piece.finish();
        pieces.wait();
    }

    template <typename Unit>
    static void copyInTwoRuns(const QByteArray& text, int splitAt, const QByteArray& expected) {
        const PaddedBlock<Unit> source(text, 64);
        std::vector<Unit> copied(2 * std::size_t(text.size()) + CrLfCopySlack + 64, Unit('#'));
        const CrLfCopyFunction<Unit> copy = CrLfCopyFor<Unit>(ActiveScanKernel());
        const std::ptrdiff_t split = std::min<std::ptrdiff_t>(splitAt, text.size());
        Unit* end = copy({source.at(0), source.at(split)}, copied.data());
        end = copy({source.at(split), source.at(text.size())}, end);
        QByteArray got;
        for (const Unit* at = copied.data(); at != end; ++at)
            got += char(*at);
        QCOMPARE(got, expected);
    }
};

// The whole case list once with each kernel the processor runs, with small spans so that the
// boundaries come often, and once more as the program runs: its own kernel and span.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const ScanKernel own = ActiveScanKernel();
    const std::size_t ownSpan = ScanSpanBytes();
    int failed = 0;
    const auto run = [&](ScanKernel kernel, std::size_t span) {
        UseScanKernel(kernel);
        SetScanSpanBytes(span);
        qInfo("kernel %s, spans of %zu bytes", ScanKernelName(kernel), span);
        LineScanTest test;
        failed += QTest::qExec(&test, argc, argv);
    };
    for (ScanKernel kernel : AllScanKernels) {
        if (ScanKernelAvailable(kernel))
            run(kernel, 8192);
        else
            qInfo("kernel %s: not run here", ScanKernelName(kernel));
    }
    run(own, ownSpan);
    return failed;
}

#include "tst_linescan.moc"
