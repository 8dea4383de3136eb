// The split run through a fake front end: the cut rule, the checks, the encodings, the naming and
// how failures are reported.

#include "FailingPieceFiles.h"
#include "FakeFrontEnd.h"
#include "TestFiles.h"
#include "WindowsFiles.h"
#include "split/SplitRun.h"
#include "split/write/PlannedPieceFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace {

const QByteArray CRLF = "\r\n";

// The pieces of `base` in `folder`, in piece order, as their contents.
QList<QByteArray> pieces(const QString& folder, const QString& base) {
    QList<QByteArray> found;
    for (int i = 1; QFile::exists(folder + "/" + base + "_split" + QString::number(i) + ".yml");
         ++i)
        found.append(readFile(folder + "/" + base + "_split" + QString::number(i) + ".yml"));
    return found;
}

// "---" and the lines, each followed by CR LF: one piece as the run writes it.
QByteArray piece(const QList<QByteArray>& lines) {
    QByteArray text = "---" + CRLF;
    for (const QByteArray& line : lines)
        text += line + CRLF;
    return text;
}

QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray bytes;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1}
                           : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

QByteArray utf32(const QString& text, bool bigEndian) {
    QByteArray bytes;
    for (char32_t c : text.toUcs4()) {
        char b[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), char(c >> 24)};
        if (bigEndian)
            std::reverse(b, b + 4);
        bytes += QByteArray(b, 4);
    }
    return bytes;
}

using Pieces = QList<QByteArray>;

// Under Wine every new file costs a look through the whole folder it is made in, so a case that
// makes thousands of pieces in one folder makes a tenth of them there (the file layer's own cost
// is measured in bench/, not here).
int PieceScale() {
#ifdef Q_OS_WIN
    return WindowsFiles::RunningUnderWine() ? 10 : 1;
#else
    return 1;
#endif
}

// Pieces kept in memory, counted, for a case about the run's counters rather than the files.
class CountedPieceFiles final : public PieceFiles {
public:
    void start(const PieceName& /*name*/, PieceCheck& /*check*/) override {
        ++count;
        last.clear();
    }
    void write(const char* data, std::size_t size) override { last.append(data, qsizetype(size)); }
    void finish() override {}
    void abandon() noexcept override {}
    void discard() noexcept override {}

    int count = 0;
    QByteArray last;
};

// The description of the run's only report when it was made at `line`; otherwise what was
// reported instead.
QString onlyReport(const FakeFrontEnd& front, int line) {
    if (front.errors.size() != 1 || front.errors[0].step != line) {
        QString reports = QStringLiteral("%1 reports:").arg(front.errors.size());
        for (const StepError& error : front.errors)
            reports += QStringLiteral(" [%1] %2").arg(error.step).arg(error.description);
        return reports;
    }
    return front.errors[0].description;
}

} // namespace

class SplitRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString in(const QString& name) const { return dir_.path() + "/" + name; }

    // Splits one file with the given tag and x, beside the input; answers its pieces.
    Pieces split(const QByteArray& content, const QString& tag, const QString& x) {
        const QString path = in("input.yml");
        if (!writeFile(path, content))
            qFatal("cannot write %s", qPrintable(path));
        // Pieces of an earlier case would pass for this one's.
        for (const QString& old : QDir(dir_.path()).entryList({"input_split*"}))
            if (!QFile::remove(in(old)))
                qFatal("cannot remove %s", qPrintable(in(old)));
        FakeFrontEnd front;
        front.entries = {path};
        front.tag = tag;
        if (x != "1")
            front.everyXthTag(x);
        SplitRun run(front, front);
        verifyFinishedCleanly(run.run(), front);
        return pieces(dir_.path(), "input");
    }

    // A run whose pieces are compared must have gone through: finished, nothing reported, "Done".
    static void verifyFinishedCleanly(SplitOutcome outcome, const FakeFrontEnd& front) {
        QCOMPARE(outcome, SplitOutcome::Finished);
        QStringList reported;
        for (const StepError& error : front.errors)
            reported.append(error.description);
        QCOMPARE(reported, QStringList());
        QCOMPARE(front.messages, QStringList{SplitMessages::Done});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void cutRule_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("x");
        QTest::addColumn<Pieces>("expected");

        const QByteArray example = "---\nfirstName: John\nage: 25\n---\nfirstName: Anna\nage: 31\n"
                                   "---\nfirstName: Lee\nage: 40\n";
        QTest::newRow("worked example, x = 2")
            << example << "firstName"
            << "2"
            << Pieces{piece({"firstName: John", "age: 25", "firstName: Anna", "age: 31"}),
                      piece({"firstName: Lee", "age: 40"})};
        QTest::newRow("x = 1 gives one piece a record")
            << example << "firstName"
            << "1"
            << Pieces{piece({"firstName: John", "age: 25"}), piece({"firstName: Anna", "age: 31"}),
                      piece({"firstName: Lee", "age: 40"})};
        QTest::newRow("five records, x = 2: 2, 2 and 1")
            << QByteArray("firstName: a\nfirstName: b\nfirstName: c\nfirstName: d\nfirstName: e\n")
            << "firstName"
            << "2"
            << Pieces{piece({"firstName: a", "firstName: b"}),
                      piece({"firstName: c", "firstName: d"}), piece({"firstName: e"})};
        QTest::newRow("no tag line: one piece of everything but separators")
            << QByteArray("a: 1\n---\nb: 2\n") << "firstName"
            << "1" << Pieces{piece({"a: 1", "b: 2"})};
        QTest::newRow("lines before the first tag open piece 1")
            << QByteArray("# people\nversion: 3\nfirstName: a\nfirstName: b\n") << "firstName"
            << "1"
            << Pieces{piece({"# people", "version: 3", "firstName: a"}), piece({"firstName: b"})};
        QTest::newRow("only exact separators are dropped")
            << QByteArray("--- # doc\n---\n --- \nfirstName: a\n---\n") << "firstName"
            << "1" << Pieces{piece({"--- # doc", " --- ", "firstName: a"})};
        QTest::newRow("a tag twice in a line counts once")
            << QByteArray("firstName: a firstName: b\nfirstName: c\n") << "firstName"
            << "2" << Pieces{piece({"firstName: a firstName: b", "firstName: c"})};
        QTest::newRow("letter case does not matter")
            << QByteArray("firstname: a\nFIRSTNAME: b\n") << "FirstName"
            << "1" << Pieces{piece({"firstname: a"}), piece({"FIRSTNAME: b"})};
        QTest::newRow("the tag may stand inside a longer key")
            << QByteArray("firstName: John\nlastName: Smith\n") << "Name"
            << "1" << Pieces{piece({"firstName: John"}), piece({"lastName: Smith"})};
        QTest::newRow("a blank before the colon is no tag line")
            << QByteArray("firstName : a\nfirstName: b\n") << "firstName"
            << "1" << Pieces{piece({"firstName : a", "firstName: b"})};
        QTest::newRow("letter case of letters outside ASCII")
            << QByteArray("Größe: 1\nGRÖSSE: 2\ngröße: 3\n") << "GRÖßE"
            << "1" << Pieces{piece({"Größe: 1", "GRÖSSE: 2"}), piece({"größe: 3"})};
        QTest::newRow("empty file: one empty line") << QByteArray() << "firstName"
                                                    << "1" << Pieces{piece({""})};
        QTest::newRow("no final line break keeps the last line")
            << QByteArray("firstName: a\nage: 1") << "firstName"
            << "1" << Pieces{piece({"firstName: a", "age: 1"})};
        QTest::newRow("CR LF, lone LF and lone CR")
            << QByteArray("firstName: a\r\nb\nc\rd\r\n\r\n") << "firstName"
            << "1" << Pieces{piece({"firstName: a", "b", "c\rd", ""})};
        QTest::newRow("x rounds half to even: 2.5 is 2")
            << QByteArray("firstName: a\nfirstName: b\nfirstName: c\n") << "firstName"
            << "2.5" << Pieces{piece({"firstName: a", "firstName: b"}), piece({"firstName: c"})};
        QTest::newRow("x rounds half to even: 3.5 is 4")
            << QByteArray("firstName: a\nfirstName: b\nfirstName: c\nfirstName: d\nfirstName: e\n")
            << "firstName"
            << " 3.5 "
            << Pieces{piece({"firstName: a", "firstName: b", "firstName: c", "firstName: d"}),
                      piece({"firstName: e"})};
    }

    void cutRule() {
        QFETCH(QByteArray, content);
        QFETCH(QString, tag);
        QFETCH(QString, x);
        QFETCH(Pieces, expected);
        QCOMPARE(split(content, tag, x), expected);
    }

    // Long lines straddle the reader's blocks; every line comes back once, in order.
    void longLinesAndManyBlocks() {
        QByteArray content;
        QList<QByteArray> lines;
        for (int i = 0; i < 3000; ++i) {
            const QByteArray line =
                (i % 7 == 0 ? "firstName: " : "text: ") +
                QByteArray(i % 5 == 0 ? 70000 : 13 + i % 50, char('a' + i % 26));
            lines.append(line);
            content += line + (i % 2 ? "\r\n" : "\n");
        }
        const Pieces got = split(content, "firstName", "1000");
        QByteArray joined;
        for (const QByteArray& p : got)
            joined += p.mid(5);
        QByteArray wanted;
        for (const QByteArray& line : lines)
            wanted += line + CRLF;
        QCOMPARE(got.size(), 1);
        QVERIFY(joined == wanted);
    }

    // Counters are not 16-bit: more than 32,767 lines and pieces.
    void noSixteenBitLimits() {
        QByteArray content;
        for (int i = 1; i <= 33000; ++i)
            content += "firstName: " + QByteArray::number(i) + "\nage: 1\n";
        if (PieceScale() != 1) {
            // 33000 files in one folder would take Wine most of an hour: the pieces are counted
            // in memory, every one of them still cut and handed on by the run.
            QVERIFY(writeFile(in("counted.yml"), content));
            CountedPieceFiles counted;
            FakeFrontEnd front;
            front.entries = {in("counted.yml")};
            SplitRun run(front, front);
            run.setPieceFiles(counted);
            verifyFinishedCleanly(run.run(), front);
            QCOMPARE(counted.count, 33000);
            QCOMPARE(counted.last, piece({"firstName: 33000", "age: 1"}));
            return;
        }
        const Pieces got = split(content, "firstName", "1");
        QCOMPARE(got.size(), 33000);
        QCOMPARE(got.last(), piece({"firstName: 33000", "age: 1"}));
    }

    void encodings_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("firstPiece");

        const QString text = QStringLiteral("firstName: Zoë\nage: 1\nfirstName: b\n");
        const QByteArray ansiPiece = piece({"firstName: Zo\xc3\xab", "age: 1"});
        const QByteArray unicodePiece =
            "\xFF\xFE" + utf16(QStringLiteral("---\r\nfirstName: Zoë\r\nage: 1\r\n"), false);
        QTest::newRow("ANSI, bytes as they are") << text.toUtf8() << ansiPiece;
        QTest::newRow("ANSI, bytes that are no UTF-8")
            << QByteArray("firstName: \xE9t\xE9\nx\nfirstName: b\n")
            << piece({"firstName: \xE9t\xE9", "x"});
        QTest::newRow("UTF-8 with its mark, LF only")
            << "\xEF\xBB\xBF" + text.toUtf8() << ansiPiece;
        QTest::newRow("UTF-16 LE") << "\xFF\xFE" + utf16(text, false) << unicodePiece;
        QTest::newRow("UTF-16 BE") << "\xFE\xFF" + utf16(text, true) << unicodePiece;
        QTest::newRow("UTF-32 LE")
            << QByteArray("\xFF\xFE\0\0", 4) + utf32(text, false) << unicodePiece;
        QTest::newRow("UTF-32 BE")
            << QByteArray("\0\0\xFE\xFF", 4) + utf32(text, true) << unicodePiece;
        QTest::newRow("UTF-16 LE outside the BMP")
            << "\xFF\xFE" +
                   utf16(QStringLiteral("firstName: \U0001F600\r\nfirstName: b\r\n"), false)
            << "\xFF\xFE" + utf16(QStringLiteral("---\r\nfirstName: \U0001F600\r\n"), false);
        QTest::newRow("just the UTF-16 mark: one empty line")
            << QByteArray("\xFF\xFE") << "\xFF\xFE" + utf16(QStringLiteral("---\r\n\r\n"), false);
    }

    void encodings() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, firstPiece);
        const Pieces got = split(content, "firstName", "1");
        QVERIFY(!got.isEmpty());
        QCOMPARE(got.first(), firstPiece);
    }

    void checks_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("toFolder");
        QTest::addColumn<bool>("besideInput");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("message");

        // The folder and the file exist (checks() makes the file); nothing else does.
        const QStringList one{in("nowhere/a.yml")};
        const QString folder = dir_.path();
        const QString missing = in("missing");
        QTest::newRow("empty list first")
            << QStringList() << missing << true << false << "" << SplitMessages::NoFiles;
        QTest::newRow("missing folder before the tag")
            << one << missing << true << false << "" << SplitMessages::NoFolder;
        QTest::newRow("empty folder text")
            << one << "" << true << false << "t" << SplitMessages::NoFolder;
        QTest::newRow("a file is no folder")
            << one << in("a-file") << true << false << "t" << SplitMessages::NoFolder;
        QTest::newRow("tag") << one << folder << true << false << "" << SplitMessages::NoTag;
        QTest::newRow("no output choice after the checks")
            << one << folder << false << false << "t" << SplitMessages::NoOutputChoice;
    }

    void checks() {
        QFETCH(QStringList, entries);
        QFETCH(QString, folder);
        QFETCH(bool, toFolder);
        QFETCH(bool, besideInput);
        QFETCH(QString, tag);
        QFETCH(QString, message);
        QVERIFY(writeFile(in("a-file"), "a: 1\n"));
        FakeFrontEnd front;
        front.entries = entries;
        front.outputFolder = folder;
        front.toFolder = toFolder;
        front.besideInput = besideInput;
        front.tag = tag;
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Refused);
        QCOMPARE(front.messages, QStringList{message});
        QVERIFY(front.errors.empty());
        QVERIFY(front.busy.empty());
        QVERIFY(!run.isSplitting());
    }

    void badX_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::newRow("letters") << "abc"
                                 << ""
                                 << "Type mismatch";
        QTest::newRow("empty") << ""
                               << ""
                               << "Type mismatch";
        QTest::newRow("decimal comma") << "2,5"
                                       << ""
                                       << "Type mismatch";
        QTest::newRow("above 16 bits") << "32768"
                                       << ""
                                       << "Overflow";
        QTest::newRow("rounds above 16 bits") << "32767.5"
                                              << ""
                                              << "Overflow";
        QTest::newRow("zero") << "0" << SplitMessages::BadX << "";
        QTest::newRow("rounds to zero") << "0.5" << SplitMessages::BadX << "";
        QTest::newRow("negative") << "-3" << SplitMessages::BadX << "";
    }

    // A bad x never starts a run: nothing is read or written.
    void badX() {
        QFETCH(QString, x);
        QFETCH(QString, message);
        QFETCH(QString, error);
        const QString path = in("badx.yml");
        QVERIFY(writeFile(path, "firstName: a\n"));
        FakeFrontEnd front;
        front.entries = {path};
        front.everyXthTag(x);
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Refused);
        QVERIFY(!QFile::exists(in("badx_split1.yml")));
        QVERIFY(front.busy.empty());
        if (error.isEmpty()) {
            QCOMPARE(front.messages, QStringList{message});
            QVERIFY(front.errors.empty());
        } else {
            QVERIFY(front.messages.isEmpty());
            QCOMPARE(front.errors.size(), std::size_t(1));
            QCOMPARE(front.errors[0].step, 116);
            QVERIFY2(front.errors[0].description.startsWith(error),
                     qPrintable(front.errors[0].description));
        }
    }

    // The folder box is ignored when pieces go beside their input.
    void besideInputIgnoresTheFolderBox() {
        const QString path = in("beside.yml");
        QVERIFY(writeFile(path, "firstName: a\n"));
        FakeFrontEnd front;
        front.entries = {path};
        front.outputFolder = in("no-such-folder");
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(readFile(in("beside_split1.yml")), piece({"firstName: a"}));
    }

    void naming_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("folder"); // empty: beside the input
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the input") << "data/people.yml"
                                          << ""
                                          << "data/people_split1.yml";
        QTest::newRow("last extension only, always .yml") << "data/people.backup.yaml"
                                                          << "out/"
                                                          << "out/people.backup_split1.yml";
        QTest::newRow("folder without trailing separator") << "data/people.yml"
                                                           << "out"
                                                           << "out/people_split1.yml";
        QTest::newRow("doubled separators collapse") << "data/people.yml"
                                                     << "out//"
                                                     << "out/people_split1.yml";
        QTest::newRow("a name that begins with a dot") << "data/.yml"
                                                       << "out"
                                                       << "out/.yml_split1.yml";
        QTest::newRow("no extension") << "data/people"
                                      << ""
                                      << "data/people_split1.yml";
    }

    void naming() {
        QFETCH(QString, input);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QDir(root.path()).mkpath("data");
        QDir(root.path()).mkpath("out");
        QVERIFY(writeFile(root.path() + "/" + input, "a: 1\n"));
        FakeFrontEnd front;
        front.entries = {root.path() + "/" + input};
        if (!folder.isEmpty())
            front.intoFolder(root.path() + "/" + folder);
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QVERIFY2(QFile::exists(root.path() + "/" + expected), qPrintable(expected));
    }

    // Paths written with "/", which Windows takes for its separator as well as the backslash, name
    // the files they name to the system: the pieces land beside the input or in the folder, named
    // after the input, and the run shows every path in one form.
    void pathsWrittenWithSlashes_data() {
        QTest::addColumn<QString>("folder"); // empty: beside the input
        QTest::newRow("beside the input") << "";
        QTest::newRow("into a folder with a trailing separator") << "out/";
        QTest::newRow("into a folder without one") << "out";
    }

    void pathsWrittenWithSlashes() {
        QFETCH(QString, folder);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("data"));
        QVERIFY(QDir(root.path()).mkpath("out"));
        QVERIFY(writeFile(root.path() + "/data/people.yml", "firstName: a\n"));
        FakeFrontEnd front;
        front.asTyped = true;
        front.entries = {root.path() + "/data/people.yml"};
        if (!folder.isEmpty())
            front.intoFolder(root.path() + "/" + folder);
        SplitRun run(front, front);
        verifyFinishedCleanly(run.run(), front);
        const QString expected =
            root.path() + (folder.isEmpty() ? "/data" : "/out") + "/people_split1.yml";
        QCOMPARE(readFile(expected), piece({"firstName: a"}));
        QCOMPARE(front.progressTexts.first(), "Processing: people.yml");
        QCOMPARE(front.finishedPieces, QStringList{expected + " 19"});
    }

    // What a whole run shows: progress that only grows within 0 to 100, the file in work, the busy
    // pointer, and the window at rest with "Done" at the end.
    void runShowsItsProgress() {
        QVERIFY(writeFile(in("p1.yml"), "firstName: a\nfirstName: b\n"));
        QVERIFY(writeFile(in("p2.yml"), "firstName: c\n"));
        FakeFrontEnd front;
        front.entries = {in("p1.yml"), in("p2.yml"), in("p1.yml")};
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(run.failedFiles(), 0);
        QCOMPARE(front.messages, QStringList{SplitMessages::Done});
        QCOMPARE(front.progressTexts, (QStringList{"Processing: p1.yml", "Processing: p2.yml",
                                                   "Processing: p1.yml", SplitMessages::RestText}));
        QCOMPARE(front.busy, (std::vector<bool>{true, true, true, false}));
        QVERIFY(!front.progress.empty());
        QCOMPARE(front.progress.back(), 0);
        const std::vector<int> during(front.progress.begin(), front.progress.end() - 1);
        QVERIFY(!during.empty());
        QVERIFY(std::is_sorted(during.begin(), during.end()));
        QVERIFY(during.front() >= 0 && during.back() <= 100);
        // One yield a file and one a piece.
        QCOMPARE(front.yields, 3 + 2 + 1 + 2);
    }

    // A missing input is reported once and skipped; the next file is still split.
    void missingInputIsSkipped() {
        QVERIFY(writeFile(in("next.yml"), "firstName: a\n"));
        FakeFrontEnd front;
        front.entries = {in("gone.yml"), in("next.yml")};
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(front.errors.size(), std::size_t(1));
        QCOMPARE(front.errors[0].step, 132);
        QVERIFY(front.errors[0].description.contains(in("gone.yml")));
        QVERIFY(front.errors[0].description.contains("No such file"));
        QVERIFY(!QFile::exists(in("gone_split1.yml")));
        QCOMPARE(readFile(in("next_split1.yml")), piece({"firstName: a"}));
        QCOMPARE(run.failedFiles(), 1);
        QCOMPARE(front.messages, QStringList{SplitMessages::Done});
    }

    // A piece that cannot be written is reported once for its file, with the step it failed at;
    // the rest of that file is left alone and the next file is split.
    void writeFailuresAreReportedOncePerFile_data() {
        QTest::addColumn<QString>("obstacle"); // what makes piece 1 fail
        QTest::addColumn<int>("line");
        QTest::newRow("piece cannot be created") << "folder" << 148;
        QTest::newRow("disk full while writing") << "write" << 158;
        QTest::newRow("a lost write reported by close") << "close" << 158;
        QTest::newRow("piece is a link to the input") << "link" << 148;
        QTest::newRow("piece is the input under another name") << "hard link" << 148;
    }

    void writeFailuresAreReportedOncePerFile() {
        QFETCH(QString, obstacle);
        QFETCH(int, line);
        QTemporaryDir root;
        const QString input = root.path() + "/w.yml";
        QByteArray content;
        for (int i = 0; i < 20000; ++i)
            content += "firstName: " + QByteArray::number(i) + "\n";
        QVERIFY(writeFile(input, content));
        QVERIFY(writeFile(root.path() + "/ok.yml", "firstName: a\n"));
        const QString first = root.path() + "/w_split1.yml";
        if (obstacle == "folder")
            QVERIFY(QDir().mkdir(first));
        else if (obstacle == "link")
#ifdef Q_OS_WIN
        {
            if (!WindowsFiles::MakeFileSymbolicLink(first, input))
                QSKIP("no symbolic link can be made here: Wine makes none, and Windows only with "
                      "the right to make links");
        }
#else
            QVERIFY(QFile::link(input, first));
#endif
        else if (obstacle == "hard link")
#ifdef Q_OS_UNIX
            QCOMPARE(::link(QFile::encodeName(input), QFile::encodeName(first)), 0);
#else
            QVERIFY(CreateHardLinkW(reinterpret_cast<LPCWSTR>(first.utf16()),
                                    reinterpret_cast<LPCWSTR>(input.utf16()), nullptr));
#endif
        FailingPieceFiles failing(obstacle == "close" ? FailingPieceFiles::Failing::Close
                                                      : FailingPieceFiles::Failing::Write,
                                  obstacle == "write" || obstacle == "close" ? 1 : 0);

        FakeFrontEnd front;
        front.entries = {input, root.path() + "/ok.yml"};
        front.everyXthTag("19999");
        SplitRun run(front, front);
        run.setPieceFiles(failing);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(front.errors.size(), std::size_t(1));
        QCOMPARE(front.errors[0].step, line);
        QVERIFY2(front.errors[0].description.contains(first),
                 qPrintable(front.errors[0].description));
        QVERIFY(!QFile::exists(root.path() + "/w_split2.yml"));
        QCOMPARE(failing.started(), 2); // the failing file's first piece, and ok.yml's
        QCOMPARE(readFile(input), content);
        QCOMPARE(readFile(root.path() + "/ok_split1.yml"), piece({"firstName: a"}));
        QCOMPARE(front.messages, QStringList{SplitMessages::Done});
    }

    // The tag, the output choice and the folder are read afresh after each yield; x and the
    // entry count are fixed when the run starts.
    void editsDuringARun() {
        QTemporaryDir root;
        QDir(root.path()).mkdir("second");
        QVERIFY(writeFile(root.path() + "/e.yml",
                          "firstName: a\nlastName: b\nfirstName: c\nlastName: d\n"));
        FakeFrontEnd front;
        front.entries = {root.path() + "/e.yml"};
        front.intoFolder(root.path());
        front.onYield = [&] {
            if (front.yields == 2) { // the yield before piece 1
                front.tag = "lastName";
                front.x = "7";
                front.entries.append(root.path() + "/e.yml");
            }
            if (front.yields == 3) // before piece 2
                front.outputFolder = root.path() + "/second";
            return true;
        };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(pieces(root.path(), "e"),
                 Pieces{piece({"firstName: a", "lastName: b", "firstName: c"})});
        QCOMPARE(readFile(root.path() + "/second/e_split2.yml"), piece({"lastName: d"}));
        QCOMPARE(front.progressTexts.count("Processing: e.yml"), 1);
    }

    // A tag changed in the middle of a file holds from the next tag test on, even for lines the
    // reader has already looked ahead at. The tag line that closed piece 1 is judged again in
    // piece 2 with the new tag, so it no longer counts there.
    void tagChangedInTheMiddleOfAFile() {
        QVERIFY(writeFile(in("t.yml"), "firstName: a\nfirstName: b\ncity: x\ncity: y\n"));
        FakeFrontEnd front;
        front.entries = {in("t.yml")};
        front.onYield = [&] {
            if (front.yields == 3) // before piece 2
                front.tag = "City";
            return true;
        };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(pieces(dir_.path(), "t"),
                 (Pieces{piece({"firstName: a"}), piece({"firstName: b", "city: x"}),
                         piece({"city: y"})}));
    }

    void secondRunWhileRunningIsRefused() {
        QVERIFY(writeFile(in("r.yml"), "firstName: a\n"));
        FakeFrontEnd front;
        front.entries = {in("r.yml")};
        SplitRun run(front, front);
        SplitOutcome inner = SplitOutcome::Finished;
        front.onYield = [&] {
            if (front.yields == 1)
                inner = run.run();
            return true;
        };
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(inner, SplitOutcome::AlreadyRunning);
        QCOMPARE(front.messages, QStringList{SplitMessages::Done});
    }

    // The front end going away ends the run at once, without "Done".
    void abandonedRun() {
        QVERIFY(writeFile(in("a1.yml"), "firstName: a\nfirstName: b\n"));
        FakeFrontEnd front;
        front.entries = {in("a1.yml"), in("a1.yml")};
        front.onYield = [&] { return front.yields < 3; };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Abandoned);
        QVERIFY(front.messages.isEmpty());
        QVERIFY(!front.busy.empty());
        QCOMPARE(front.busy.back(), false);
        QVERIFY(!run.isSplitting());
    }

    // A failure that no step reports (here the front end's own, thrown out of a turn in the middle
    // of a file) still leaves the run idle: a new run can start, and the busy pointer it set is
    // gone.
    void anEscapingFailureLeavesTheRunIdle() {
        QVERIFY(writeFile(in("e1.yml"), "firstName: a\nfirstName: b\n"));
        FakeFrontEnd front;
        front.entries = {in("e1.yml")};
        front.onYield = [&]() -> bool {
            if (front.yields == 2)
                throw std::runtime_error("the front end failed");
            return true;
        };
        SplitRun run(front, front);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run.run());
        QVERIFY(!run.isSplitting());
        QCOMPARE(front.busy, (std::vector<bool>{true, false}));
        front.onYield = nullptr;
        QCOMPARE(run.run(), SplitOutcome::Finished);
    }

    // Entries removed while the run yields: an entry that is still there is split as it reads
    // now, and once the run is past the list's end, one report says how many were not split.
    void listCutShortDuringARun_data() {
        QTest::addColumn<int>("kept"); // entries left after the first file's yield
        QTest::addColumn<QString>("expected");
        QTest::newRow("cleared") << 0 << "4 listed files were not split";
        QTest::newRow("cut to two") << 2 << "3 listed files were not split";
        QTest::newRow("cut to four") << 4 << "1 listed file was not split";
    }

    void listCutShortDuringARun() {
        QFETCH(int, kept);
        QFETCH(QString, expected);
        for (const char* name : {"c1.yml", "c2.yml", "c3.yml", "c4.yml", "c5.yml"})
            QVERIFY(writeFile(in(name), "firstName: a\n"));
        QFile::remove(in("c2_split1.yml"));
        FakeFrontEnd front;
        front.entries = {in("c1.yml"), in("c2.yml"), in("c3.yml"), in("c4.yml"), in("c5.yml")};
        front.onYield = [&] {
            if (front.yields == 2)
                front.entries = front.entries.mid(0, kept);
            return true;
        };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        const QString report = onlyReport(front, 120);
        QVERIFY2(report.startsWith(expected), qPrintable(report));
        QCOMPARE(run.failedFiles(), 5 - std::max(kept, 1));
        QCOMPARE(QFile::exists(in("c2_split1.yml")), kept >= 2);
        QCOMPARE(front.messages, QStringList{SplitMessages::Done});
    }

    // The line that opens a piece is judged with the tag read after the yield before that piece,
    // a long line (judged, then copied in parts) as well as a short one.
    void tagChangedAtAPieceBoundary_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("newTag");
        QTest::addColumn<Pieces>("expected");
        QTest::newRow("no longer a tag line") << QByteArray("k: 1\nk: 2\nm: 3\n") << "m"
                                              << Pieces{piece({"k: 1"}), piece({"k: 2", "m: 3"})};
        QTest::newRow("still a tag line") << QByteArray("k: 1\nk: 2\nm: 3\n") << "K"
                                          << Pieces{piece({"k: 1"}), piece({"k: 2", "m: 3"})};
        const QByteArray longValue(3000000, 'v');
        QTest::newRow("a long line no longer a tag line")
            << "k: 1\nk: " + longValue + "\nm: 3\n"
            << "m" << Pieces{piece({"k: 1"}), piece({"k: " + longValue, "m: 3"})};
    }

    void tagChangedAtAPieceBoundary() {
        QFETCH(QByteArray, content);
        QFETCH(QString, newTag);
        QFETCH(Pieces, expected);
        QVERIFY(writeFile(in("b.yml"), content));
        for (const QString& old : QDir(dir_.path()).entryList({"b_split*"}))
            QFile::remove(in(old));
        FakeFrontEnd front;
        front.entries = {in("b.yml")};
        front.tag = "k";
        front.onYield = [&] {
            if (front.yields == 3) // before piece 2
                front.tag = newTag;
            return true;
        };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(pieces(dir_.path(), "b"), expected);
    }

    // A folder box emptied during a run names no folder: the next piece fails, never the root.
    void folderBoxEmptiedDuringARun() {
        QTemporaryDir root;
        const QString base =
            "velquist-emptied-" + QString::number(QCoreApplication::applicationPid());
        QVERIFY(writeFile(root.path() + "/" + base + ".yml", "firstName: a\nfirstName: b\n"));
        FakeFrontEnd front;
        front.entries = {root.path() + "/" + base + ".yml"};
        front.intoFolder(root.path());
        front.onYield = [&] {
            if (front.yields == 3) // before piece 2
                front.outputFolder.clear();
            return true;
        };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        const QString report = onlyReport(front, 148);
        QVERIFY2(report.startsWith("No output folder is chosen"), qPrintable(report));
        QVERIFY(!QFile::exists("/" + base + "_split2.yml"));
        QCOMPARE(run.failedFiles(), 1);
    }

    // The run looks at the clock by the bytes it reads as well as by lines, so a file of a few
    // long lines still lets the front end in about once a megabyte. The clock here says that
    // every look is late, so every look yields.
    void yieldsOnLongLines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("lineLength");
        QTest::newRow("24 lines of 400 KB") << 24 << 400000;
        QTest::newRow("one line of 6 MB") << 1 << 6000000;
        QTest::newRow("6 MB with CR-only breaks") << 0 << 6000000;
    }

    void yieldsOnLongLines() {
        QFETCH(int, lines);
        QFETCH(int, lineLength);
        QByteArray content;
        if (lines == 0) {
            content = QByteArray(lineLength, 'c');
            for (int i = 0; i < lineLength; i += 100)
                content[i] = '\r';
            lines = 1;
        } else {
            for (int i = 0; i < lines; ++i)
                content += "firstName: " + QByteArray(lineLength, 'a' + char(i % 26)) + "\n";
        }
        QVERIFY(writeFile(in("long.yml"), content));
        FakeFrontEnd front;
        front.entries = {in("long.yml")};
        front.everyXthTag("1000");
        SplitRun run(front, front);
        run.setClock([] {
            static SplitRun::Clock::time_point now;
            return now += std::chrono::seconds(1);
        });
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QVERIFY2(front.yields >= content.size() / (2 << 20) + 2,
                 qPrintable(QString::number(front.yields)));
        QCOMPARE(readFile(in("long_split1.yml")).size(),
                 content.size() + 5 + (content.endsWith('\n') ? lines : 2));
    }

    // A file that becomes shorter while it is split is reported as changed; what was cut before
    // stays in its pieces.
    void inputShrinksWhileItIsSplit() {
        QByteArray content;
        for (int i = 0; i < 200000; ++i)
            content += "firstName: " + QByteArray::number(i) + "\n";
        QVERIFY(writeFile(in("shrink.yml"), content));
        FakeFrontEnd front;
        front.entries = {in("shrink.yml")};
        front.everyXthTag("30000");
        front.onYield = [&] {
            if (front.yields == 3) // before piece 2, with the reader well before the end
                QFile::resize(in("shrink.yml"), content.size() / 2);
            return true;
        };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        const QString report = onlyReport(front, 132);
        QVERIFY2(report.contains("changed while being read"), qPrintable(report));
        QCOMPARE(run.failedFiles(), 1);
        QVERIFY(readFile(in("shrink_split1.yml")).endsWith("firstName: 29999\r\n"));
    }

    // Memory that runs out is that file's failure; the run goes on with the next file.
    void memoryRunsOut() {
        QVERIFY(writeFile(in("m1.yml"), "firstName: a\nfirstName: b\n"));
        QVERIFY(writeFile(in("m2.yml"), "firstName: c\n"));
        QFile::remove(in("m2_split1.yml"));
        FailingPieceFiles failing(FailingPieceFiles::Failing::Memory, 2);
        FakeFrontEnd front;
        front.entries = {in("m1.yml"), in("m2.yml")};
        SplitRun run(front, front);
        run.setPieceFiles(failing);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        const QString report = onlyReport(front, 148);
        QVERIFY2(report.contains("Not enough memory") &&
                     front.errors[0].description.contains(in("m1.yml")),
                 qPrintable(report));
        QCOMPARE(readFile(in("m2_split1.yml")), piece({"firstName: c"}));
    }

    // Inputs of one name split into one folder: the first keeps its pieces, the second is
    // reported once, naming both, and none of its pieces is written. Pieces left by an earlier
    // run are still written over, and one file listed twice is split twice.
    void inputsOfOneNameIntoOneFolder() {
        QTemporaryDir root;
        QDir(root.path()).mkpath("A");
        QDir(root.path()).mkpath("B");
        QDir(root.path()).mkpath("out");
        QVERIFY(writeFile(root.path() + "/A/config.yml", "firstName: a1\nfirstName: a2\n"));
        QVERIFY(writeFile(root.path() + "/B/config.yml",
                          "firstName: b1\nfirstName: b2\nfirstName: b3\n"));
        QVERIFY(writeFile(root.path() + "/out/config_split1.yml", "left from an earlier run"));
        FakeFrontEnd front;
        front.entries = {root.path() + "/A/config.yml", root.path() + "/A/config.yml",
                         root.path() + "/B/config.yml"};
        front.intoFolder(root.path() + "/out");
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(pieces(root.path() + "/out", "config"),
                 (Pieces{piece({"firstName: a1"}), piece({"firstName: a2"})}));
        QCOMPARE(front.errors.size(), std::size_t(1));
        const StepError& clash = front.errors[0];
        QCOMPARE(clash.step, 148);
        QVERIFY2(clash.description.contains(root.path() + "/A/config.yml") &&
                     clash.description.contains(root.path() + "/B/config.yml") &&
                     clash.description.contains("folder of the original file"),
                 qPrintable(clash.description));
        QCOMPARE(run.failedFiles(), 1);
        QCOMPARE(front.finishedPieces.size(), 4);
    }

    // A piece of this run is known by the file that stands at its name, not by the name's text:
    // through a link to the output folder, a second input of the same name meets the first
    // one's pieces, and is refused; a name that differs in letter case alone is another file
    // where the file system tells case apart, left from an earlier run, and written over.
    void piecesOfTheRunAreKnownByTheirFiles_data() {
        QTest::addColumn<QString>("second");       // the second input
        QTest::addColumn<QString>("secondFolder"); // where its pieces go, read before its piece 1
        QTest::addColumn<bool>("clash");
        QTest::newRow("a link to the output folder") << "B/config.yml"
                                                     << "L" << true;
        QTest::newRow("another letter case") << "B/Config.yml"
                                             << "out" << false;
    }

    void piecesOfTheRunAreKnownByTheirFiles() {
        QFETCH(QString, second);
        QFETCH(QString, secondFolder);
        QFETCH(bool, clash);
        QTemporaryDir root;
        for (const char* folder : {"A", "B", "out"})
            QVERIFY(QDir(root.path()).mkpath(folder));
#ifdef Q_OS_WIN
        // A folder link on Windows is a junction.
        if (clash && !WindowsFiles::MakeJunction(root.filePath("L"), root.filePath("out")))
            QSKIP("cannot run under Wine: it makes no junctions (FSCTL_SET_REPARSE_POINT is not "
                  "supported)");
#else
        QVERIFY(QFile::link(root.filePath("out"), root.filePath("L")));
#endif
        QVERIFY(writeFile(root.filePath("A/config.yml"), "firstName: a1\nfirstName: a2\n"));
        QVERIFY(writeFile(root.filePath(second), "firstName: b1\n"));
        QVERIFY(writeFile(root.filePath("out/Config_split1.yml"), "left from an earlier run"));
        if (QFile::exists(root.filePath("out/CONFIG_split1.yml"))) {
#ifdef Q_OS_WIN
            // Names that differ in letter case alone name one file here: the second input meets
            // the first one's pieces, as through a link.
            clash = true;
#else
            QSKIP("The file system here does not tell letter case apart.");
#endif
        }
        FakeFrontEnd front;
        front.entries = {root.filePath("A/config.yml"), root.filePath(second)};
        front.intoFolder(root.filePath("out"));
        front.onYield = [&] {
            if (front.yields == 4) // the second file's first yield, before its pieces
                front.outputFolder = root.filePath(secondFolder);
            return true;
        };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(pieces(root.filePath("out"), "config"),
                 (Pieces{piece({"firstName: a1"}), piece({"firstName: a2"})}));
        if (clash) {
            const QString report = onlyReport(front, 148);
            QVERIFY2(report.contains("this run already wrote it") &&
                         report.contains(root.filePath("A/config.yml")),
                     qPrintable(report));
            QCOMPARE(run.failedFiles(), 1);
        } else {
            QVERIFY(front.errors.empty());
            QCOMPARE(readFile(root.filePath("out/Config_split1.yml")), piece({"firstName: b1"}));
        }
    }

    // A dry run plans pieces where a run would write them. In a folder that finds names in any
    // letter case, a piece named in another case alone is the same planned file, and so is a
    // listed path where no file stands yet: the second input clashes with the first one's pieces,
    // and no piece is planned at the listed path. Where the folder tells case apart, both are
    // other files. The folders here all tell case apart: the dry run is told otherwise.
    void dryRunInAFolderThatIgnoresCase_data() {
        QTest::addColumn<bool>("ignoresCase");
        QTest::addColumn<QString>("second"); // listed after D/a.yml
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("refusal"); // of a piece; empty: none is refused
        QTest::newRow("an input in another case, folder that ignores case")
            << true << "D/A.yaml" << 1 << "this run already wrote it";
        QTest::newRow("an input in another case, folder that tells case apart")
            << false << "D/A.yaml" << 0 << "";
        QTest::newRow("a listed piece name in another case, folder that ignores case")
            << true << "D/A_SPLIT1.yml" << 2 << "it is a file in the list of files to split";
        QTest::newRow("a listed piece name in another case, folder that tells case apart")
            << false << "D/A_SPLIT1.yml" << 1 << "";
    }

    void dryRunInAFolderThatIgnoresCase() {
        QFETCH(bool, ignoresCase);
        QFETCH(QString, second);
        QFETCH(int, failed);
        QFETCH(QString, refusal);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("D"));
        QVERIFY(writeFile(root.filePath("D/a.yml"), "firstName: a1\nfirstName: a2\n"));
        if (second.endsWith(".yaml"))
            QVERIFY(writeFile(root.filePath(second), "firstName: b1\n"));
        FakeFrontEnd front;
        front.entries = {root.filePath("D/a.yml"), root.filePath(second)};
        PlannedPieceFiles planned(ignoresCase ? +[](const QString&) { return true; }
                                              : +[](const QString&) { return false; });
        SplitRun run(front, front);
        run.setPieceFiles(planned);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(run.failedFiles(), failed);
        QStringList refused;
        for (const StepError& error : front.errors)
            if (error.step == 148)
                refused.append(error.description);
        if (refusal.isEmpty()) {
            QCOMPARE(refused, QStringList());
        } else {
            QVERIFY2(refused.size() == 1, qPrintable(refused.join(" | ")));
            QVERIFY2(refused[0].contains(root.filePath("D/") +
                                         (second.endsWith(".yaml") ? "A" : "a") + "_split1.yml") &&
                         refused[0].contains(refusal),
                     qPrintable(refused[0]));
        }
        // Each failed file is reported once, as itself: a missing input after a refused piece
        // is named, not the refusal again.
        QCOMPARE(int(front.errors.size()), failed);
        if (!second.endsWith(".yaml")) {
            const StepError& missing = front.errors.back();
            QCOMPARE(missing.step, 132);
            QVERIFY2(missing.description.contains(root.filePath(second)),
                     qPrintable(missing.description));
        }
        QCOMPARE(QDir(root.filePath("D")).entryList(QDir::Files).size(),
                 second.endsWith(".yaml") ? 2 : 1);
    }

    // While a thread writes the pieces, the run cuts ahead of it: all the way for a front end
    // without an event loop, and up to the next turn for one whose event loop takes a turn only
    // now and then (the window, once a frame has passed), the run catching up before each turn.
    // Either is shown the very same calls in the same order as when the run writes every piece
    // itself, and the same pieces stand on disk, whatever fails on the way or is changed at a
    // turn: many small pieces, pieces larger than the writer's blocks, files standing where pieces
    // go, the tag, the output folder and the list changed at turns, and a yield at every look at
    // the clock.
    void cuttingAheadLooksTheSame_data() {
        QTest::addColumn<bool>("window");
        QTest::addColumn<int>("failing"); // a FailingPieceFiles::Failing
        QTest::addColumn<int>("piece");   // the piece, counted over the run, that fails
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<int>("errors");
        using Failing = FailingPieceFiles::Failing;
        for (const bool window : {false, true}) {
            const auto row = [window](const char* name) -> QTestData& {
                const char* frontEnd = window ? "window" : "command line";
                return QTest::addRow("%s: %s", frontEnd, name) << window;
            };
            // The small file's pieces come first, the large file's four pieces after them.
            const int scale = PieceScale();
            row("nothing fails") << int(Failing::Write) << 0 << "" << 0;
            row("a write fails") << int(Failing::Write) << 1200 / scale << "" << 1;
            row("a close fails") << int(Failing::Close) << 700 / scale << "" << 1;
            row("memory runs out") << int(Failing::Memory) << 900 / scale << "" << 1;
            row("a large piece fails") << int(Failing::Write) << 3000 / scale + 4 << "" << 1;
            row("a folder stands where a piece goes") << int(Failing::Write) << 0 << "folder" << 1;
            row("pieces of an earlier run") << int(Failing::Write) << 0 << "old pieces" << 0;
            row("a second input of the same name") << int(Failing::Write) << 0 << "same name" << 1;
        }
        QTest::newRow("window: the output folder changed at a turn")
            << true << int(Failing::Write) << 0 << "folder changed" << 0;
        QTest::newRow("window: a file listed at a turn stands where a piece goes")
            << true << int(Failing::Write) << 0 << "listed" << 1;
    }

    void cuttingAheadLooksTheSame() {
        QFETCH(bool, window);
        QFETCH(int, failing);
        QFETCH(int, piece);
        QFETCH(QString, obstacle);
        QFETCH(int, errors);
        QTemporaryDir root;
        // Under Wine a tenth of the pieces, and the turns and edits as often among them.
        const int scale = PieceScale();
        const int records = 3000 / scale;
        const int every = 97 / scale;
        QByteArray many, large;
        for (int i = 0; i < records; ++i)
            many += "firstName: " + QByteArray::number(i) + "\n---\nage: 1\n";
        for (int i = 0; i < 10; ++i) {
            large += "firstName: " + QByteArray::number(i) + "\n";
            for (int line = 0; line < 150; ++line)
                large += "text: " + QByteArray(1000, char('a' + line % 26)) + "\n";
        }
        QVERIFY(QDir(root.path()).mkdir("sub"));
        QVERIFY(QDir(root.path()).mkdir("two"));
        QVERIFY(writeFile(root.filePath("many.yml"), many));
        QVERIFY(writeFile(root.filePath("sub/many.yml"), many));
        QVERIFY(writeFile(root.filePath("large.yml"), large));
        QVERIFY(writeFile(root.filePath("small.yml"), "firstName: a\nfirstName: b\n"));
        const QString listed = root.filePath(QStringLiteral("many_split%1.yml").arg(2000 / scale));

        struct Outcome {
            SplitOutcome outcome;
            QStringList calls;
            QStringList pieces; // folder, name and content of every piece on disk
            int started;
        };
        const auto split = [&](bool onThread) {
            for (const QString& folder : {root.path(), root.filePath("two")})
                for (const QString& old : QDir(folder).entryList({"*_split*"}))
                    QFile::remove(folder + "/" + old);
            if (obstacle == "folder")
                QDir(root.path()).mkdir(QStringLiteral("many_split%1.yml").arg(1500 / scale));
            for (int i = 1; obstacle == "old pieces" && i <= records; i += 7) {
                const QString old = root.filePath(QStringLiteral("many_split%1.yml").arg(i));
                if (!writeFile(old, "left from an earlier run"))
                    qFatal("cannot write %s", qPrintable(old));
            }
            if (obstacle == "listed" && !writeFile(listed, "listed"))
                qFatal("cannot write %s", qPrintable(listed));
            FailingPieceFiles pieces(FailingPieceFiles::Failing(failing), piece);
            FakeFrontEnd front;
            front.entries = {root.filePath("many.yml"), root.filePath("large.yml"),
                             root.filePath("small.yml")};
            if (obstacle == "same name") {
                front.entries.append(root.filePath("sub/many.yml"));
                front.intoFolder(root.path());
            }
            front.eventLoop = window;
            // Turns at the first yields, now and then through the many small pieces, and at every
            // yield around the large file, whose long pieces yield at every look at the clock.
            for (int yield = 1; yield <= 5; ++yield)
                front.turnsAt.append(yield);
            for (int yield = every; yield < 4000 / scale; yield += every)
                front.turnsAt.append(yield);
            for (int yield = records; yield <= records + 30; ++yield)
                front.turnsAt.append(yield);
            front.onYield = [&] {
                if (front.yields == every * 5)
                    front.tag = "age";
                if (front.yields == every * 20)
                    front.tag = "firstName";
                if (front.yields == every * 10 && obstacle == "listed")
                    front.entries.append(listed);
                if (front.yields == every * 30 && obstacle == "folder changed")
                    front.intoFolder(root.filePath("two"));
                return true;
            };
            SplitRun run(front, front);
            run.setPieceFiles(pieces);
            run.setWriterThreadFrom(onThread ? 0 : std::numeric_limits<std::int64_t>::max());
            run.setClock([] {
                static SplitRun::Clock::time_point now;
                return now += std::chrono::seconds(1);
            });
            Outcome outcome{run.run(), front.calls, {}, pieces.started()};
            for (const QString& folder : {QStringLiteral("."), QStringLiteral("two")})
                for (const QString& name :
                     QDir(root.filePath(folder)).entryList({"*_split*"}, QDir::Files))
                    outcome.pieces.append(folder + "/" + name + ": " +
                                          readFile(root.filePath(folder + "/" + name)));
            return outcome;
        };
        const Outcome atOnce = split(false);
        const Outcome ahead = split(true);
        QCOMPARE(ahead.outcome, atOnce.outcome);
        QCOMPARE(ahead.calls, atOnce.calls);
        QVERIFY(ahead.pieces == atOnce.pieces);
        QCOMPARE(ahead.started, atOnce.started);
        QCOMPARE(atOnce.calls.filter("wrong yield").size(), 0);
        QCOMPARE(atOnce.calls.filter("error [").size(), errors);

        // The edits made at turns took hold where they were made.
        QCOMPARE(!atOnce.pieces.filter(": ---\r\nage: 1\r\n").isEmpty(), window);
        QCOMPARE(!atOnce.pieces.filter(QRegularExpression("^two/")).isEmpty(),
                 obstacle == "folder changed");
        if (obstacle == "listed") {
            const QString report = atOnce.calls.filter("error [").constFirst();
            QVERIFY2(report.contains("it is a file in the list"), qPrintable(report));
            QCOMPARE(readFile(listed), QByteArray("listed"));
        }
    }
};

QTEST_GUILESS_MAIN(SplitRunTest)
#include "tst_splitrun.moc"
