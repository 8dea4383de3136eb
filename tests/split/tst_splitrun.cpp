// The split run through a fake front end: the cut rule, the checks, the encodings, the naming and
// how failures are reported.

#include "FakeFrontEnd.h"
#include "TestFiles.h"
#include "split/SplitRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
            QCOMPARE(front.errors[0].line, 116);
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
        QCOMPARE(front.errors[0].line, 132);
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
        QTest::addColumn<QString>("obstacle"); // what stands where piece 1 would be written
        QTest::addColumn<int>("line");
        QTest::newRow("piece cannot be created") << "folder" << 148;
        QTest::newRow("disk full while writing") << "full" << 158;
        QTest::newRow("piece is the input itself") << "input" << 148;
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
        else if (obstacle == "full")
            QVERIFY(QFile::link("/dev/full", first));
        else
            QVERIFY(QFile::link(input, first));

        FakeFrontEnd front;
        front.entries = {input, root.path() + "/ok.yml"};
        front.everyXthTag("19999");
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(front.errors.size(), std::size_t(1));
        QCOMPARE(front.errors[0].line, line);
        QVERIFY2(front.errors[0].description.contains(first),
                 qPrintable(front.errors[0].description));
        QVERIFY(!QFile::exists(root.path() + "/w_split2.yml"));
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

    // A tag changed in the middle of a file holds from the next line on, even for lines the
    // reader has already looked ahead at.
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
        QCOMPARE(pieces(dir_.path(), "t"), (Pieces{piece({"firstName: a"}), piece({"firstName: b"}),
                                                   piece({"city: x"}), piece({"city: y"})}));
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

    // An entry removed while the run waits for the window is reported, not read past the end.
    void entryRemovedDuringARun() {
        QVERIFY(writeFile(in("x1.yml"), "firstName: a\n"));
        FakeFrontEnd front;
        front.entries = {in("x1.yml"), in("x1.yml")};
        front.onYield = [&] {
            front.entries = {in("x1.yml")};
            return true;
        };
        SplitRun run(front, front);
        QCOMPARE(run.run(), SplitOutcome::Finished);
        QCOMPARE(front.errors.size(), std::size_t(1));
        QCOMPARE(front.errors[0].line, 120);
    }
};

QTEST_GUILESS_MAIN(SplitRunTest)
#include "tst_splitrun.moc"
