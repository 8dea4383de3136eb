// The fast line scan on its own, at its edges: the 64-unit block scan, the word-at-a-time tag
// compare, the line reader's buffer boundaries and the piece buffer's fixed-size copy of short
// lines that reads past a line's end.

#include "TestFiles.h"
#include "split/read/LineReader.h"
#include "split/read/StopScan.h"
#include "split/read/TagMatcher.h"
#include "split/read/TextFileReader.h"
#include "split/write/DiskPieceFiles.h"
#include "split/write/PieceBuffer.h"

#include <QTemporaryDir>
#include <QTest>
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
    QString result;
    for (char32_t c : text.toUcs4()) {
        const char32_t folding = QChar::toCaseFolded(c);
        result += QString::fromUcs4(&folding, 1);
    }
    return result;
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

// Reads the whole file through the line reader, long lines joined from their parts.
template <typename Unit> std::vector<PlainLine> readLines(const QString& path, const QString& tag) {
    TextFileReader file(path);
    LineReader<Unit> reader(file, tag);
    std::vector<PlainLine> lines;
    PaddedLine<Unit> line;
    bool isTagLine = false;
    std::basic_string<Unit> longLine;
    for (;;) {
        using Step = typename LineReader<Unit>::Step;
        const Step step = reader.next(line, isTagLine);
        if (step == Step::End)
            break;
        if (step == Step::Line)
            lines.push_back({textOf(line.text()), isTagLine});
        else if (step == Step::LongLineStart)
            lines.push_back({QString(), isTagLine}), longLine.clear();
        else if (step == Step::LongLinePart)
            longLine += line.text();
        else if (step == Step::LongLineEnd)
            lines.back().text = textOf(std::basic_string_view<Unit>(longLine));
    }
    return lines;
}

struct AnyPiece final : PieceCheck {
    void mayOverwrite(const QString&, const FileIdentity&) override {}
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

    // Checks the reader against the plain reading, for both kinds of units.
    void compareWithPlainReading(const QString& text, const QString& tag) {
        const QString path = dir_.filePath("scan.yml");
        const std::vector<PlainLine> expected = plainLines(text, tag);
        QVERIFY(writeFile(path, encoded(text, false)));
        QVERIFY(readLines<char>(path, tag) == expected);
        QVERIFY(writeFile(path, encoded(text, true)));
        QVERIFY(readLines<char16_t>(path, tag) == expected);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void blockScan_data() {
        QTest::addColumn<QByteArray>("block"); // the unit before the block, then 64 units
        QTest::addColumn<QString>("tag");
        QTest::addColumn<quint64>("expected");

        const QByteArray blank(65, 'x');
        QByteArray ends = blank;
        ends[1] = '\n';
        ends[64] = '\n';
        QTest::newRow("line feeds at the first and last unit")
            << ends << "a" << quint64(1 | 1ULL << 63);
        QByteArray colons = blank;
        colons[10] = 'e', colons[11] = ':';    // after the tag's last letter
        colons[20] = 'E', colons[21] = ':';    // after it in capitals
        colons[30] = 'q', colons[31] = ':';    // after any other letter
        colons[40] = '\xC3', colons[41] = ':'; // after a byte of a longer character
        QTest::newRow("colons that may end the tag")
            << colons << "name" << quint64(1ULL << 10 | 1ULL << 20 | 1ULL << 40);
        QTest::newRow("every colon for a tag ending outside ASCII")
            << colons << QStringLiteral("naïvé")
            << quint64(1ULL << 10 | 1ULL << 20 | 1ULL << 30 | 1ULL << 40);
        QByteArray first = blank;
        first[0] = 'e', first[1] = ':';
        QTest::newRow("a colon first, after the unit before the block")
            << first << "name" << quint64(1);
    }

    void blockScan() {
        QFETCH(QByteArray, block);
        QFETCH(QString, tag);
        QFETCH(quint64, expected);
        const TagMatcher<char> bytes(tag);
        QCOMPARE(quint64(StopsInBlock(block.constData() + 1, bytes.end())), expected);
        std::u16string units(block.begin(), block.end());
        for (char16_t& unit : units)
            unit = char16_t(static_cast<unsigned char>(unit));
        const TagMatcher<char16_t> wide(tag);
        QCOMPARE(quint64(StopsInBlock(units.data() + 1, wide.end())), expected);
    }

    // Every offset of a block, for line feeds and for colons: a lone line feed or colon moved
    // one unit at a time.
    void blockScanAtEveryOffset() {
        const TagMatcher<char> tag(QStringLiteral("k"));
        for (int offset = 0; offset < 64; ++offset) {
            QByteArray block(65, 'k');
            block[offset + 1] = '\n';
            QCOMPARE(quint64(StopsInBlock(block.constData() + 1, tag.end())), 1ULL << offset);
            block[offset + 1] = ':';
            QCOMPARE(quint64(StopsInBlock(block.constData() + 1, tag.end())), 1ULL << offset);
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
    }

    // The tag test at each colon, with the line placed in the middle of a buffer whose bytes
    // before it must not count.
    void tagCompare() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, line);
        QFETCH(QString, tag);
        QFETCH(bool, expected);
        const QByteArray buffer = QByteArray(16, 'x') + before + line + QByteArray(16, 'x');
        const char* start = buffer.constData() + 16 + before.size();
        const TagMatcher<char> matcher(tag);
        bool found = false;
        for (const char* at = start; at < start + line.size(); ++at)
            if (*at == ':')
                found = found || matcher.endsWithTag(start, at);
        QCOMPARE(found, expected);

        const QString text = QString::fromUtf8(line);
        if (text.toUtf8() != line)
            return; // not text in UTF-16
        const QString wideBuffer = QString(16, u'x') + QString::fromUtf8(before) + text;
        const auto* wideStart = reinterpret_cast<const char16_t*>(wideBuffer.utf16()) + 16 +
                                QString::fromUtf8(before).size();
        const TagMatcher<char16_t> wideMatcher(tag);
        found = false;
        for (const char16_t* at = wideStart; at < wideStart + text.size(); ++at)
            if (*at == u':')
                found = found || wideMatcher.endsWithTag(wideStart, at);
        QCOMPARE(found, expected);
    }

    // Lines of every length from 0 to 130 put the line feeds at every offset of a block, with
    // and without CR, and every tenth line holds the tag.
    void linesEndingAtEveryOffset() {
        QString text;
        for (int length = 0; length <= 130; ++length) {
            QString line =
                length % 10 == 0 && length >= 10 ? QStringLiteral("firstName:") : QString();
            line += QString(length - line.size(), QChar(u'a' + length % 26));
            text += line + (length % 3 == 0 ? "\r\n" : "\n");
        }
        compareWithPlainReading(text, QStringLiteral("firstName"));
    }

    // The tag and its colon straddle the boundaries: of a 64-unit block, and of the buffer, where
    // the line is moved to the front and the next read lands behind it.
    void tagStraddlingABoundary_data() {
        QTest::addColumn<int>("colonAt"); // the colon's offset in the file's text
        for (int buffer :
             {int(LineReader<char>::BufferUnits), int(LineReader<char16_t>::BufferUnits)})
            for (int colonAt : {buffer - 1, buffer, buffer + 1, buffer + 4, buffer + 8, buffer + 9})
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
        // In a long line, where the reader keeps only the line's last units between reads.
        compareWithPlainReading(QString(colonAt - int(tag.size()), u'x') + "firstName:" +
                                    QString(int(LineReader<char>::BufferUnits), u'y') + "\nz\n",
                                tag);
    }

    // A file that fills the buffer to its very end: the last line is copied by the fixed-size
    // move that reads past its end, into the room the reader keeps behind the buffer.
    void lastLineAtTheEndOfTheBuffer_data() {
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<int>("lastLength");
        QTest::addColumn<bool>("lineBreak");
        for (bool unicode : {false, true})
            for (int lastLength : {0, 1, 15, 31, 32, 33})
                for (bool lineBreak : {false, true})
                    QTest::addRow("%s, last line of %d, %s", unicode ? "UTF-16" : "UTF-8",
                                  lastLength, lineBreak ? "line break" : "no line break")
                        << unicode << lastLength << lineBreak;
    }

    void lastLineAtTheEndOfTheBuffer() {
        QFETCH(bool, unicode);
        QFETCH(int, lastLength);
        QFETCH(bool, lineBreak);
        const int units =
            int(unicode ? LineReader<char16_t>::BufferUnits : LineReader<char>::BufferUnits);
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
        if (unicode) {
            LineReader<char16_t> reader(file, "t");
            PieceWriter pieces(disk);
            PieceBuffer<char16_t> writer(pieces);
            writer.start(piecePath, anyPiece);
            PaddedLine<char16_t> line;
            bool isTagLine;
            while (reader.next(line, isTagLine) == LineReader<char16_t>::Step::Line)
                writer.appendLine(line);
            writer.finish();
        } else {
            LineReader<char> reader(file, "t");
            PieceWriter pieces(disk);
            PieceBuffer<char> writer(pieces);
            writer.start(piecePath, anyPiece);
            PaddedLine<char> line;
            bool isTagLine;
            while (reader.next(line, isTagLine) == LineReader<char>::Step::Line)
                writer.appendLine(line);
            writer.finish();
        }
        QVERIFY(readFile(piecePath) == expected);
    }

    // Lines longer than the buffer are judged to their end, keeping only their last units, and
    // then handed out in parts: a tag at the very end of one, a CR and its LF split by a read,
    // and a line that ends the file without a line break.
    void longLines_data() {
        QTest::addColumn<QString>("text");
        constexpr int buffer = int(LineReader<char>::BufferUnits);
        QTest::newRow("tag at the end of a long line")
            << QString(3 * buffer, u'x') + "-firstName: 1\nfirstName: 2\n";
        QTest::newRow("tag at the start of a long line")
            << "a\nfirstName: " + QString(3 * buffer, u'x') + "\nb\n";
        QTest::newRow("CR and LF on both sides of a read")
            << QString(2 * buffer - 1, u'x') + "\r\nfirstName: 1\n";
        QTest::newRow("lone CRs stay inside the line") << QString(buffer, u'\r') + "firstName:";
        QTest::newRow("long line ends the file") << "firstName: 1\n" + QString(buffer + 7, u'x');
    }

    void longLines() {
        QFETCH(QString, text);
        compareWithPlainReading(text, QStringLiteral("firstName"));
    }
};

QTEST_GUILESS_MAIN(LineScanTest)
#include "tst_linescan.moc"
