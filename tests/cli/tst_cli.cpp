// velquist-split as a user runs it: exit statuses, messages, and what lands on disk.

#include "ChildProgram.h"
#include "NativePaths.h"
#include "PipesAndSockets.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "WindowsFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// What the program printed, in the tests' form: paths with "/", and on Windows, where printed
// lines end with CR LF, lines ending with LF.
QString Printed(const QString& text) {
#ifdef Q_OS_WIN
    return FromProgramText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#else
    return text;
#endif
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    static constexpr int FinishWithinSeconds = 60;

    static QString program() { return TestEnvironment::programFolder() + "/velquist-split"; }

    // Runs velquist-split in the test's folder; one that does not run to its end within
    // `seconds` fails the test (runChild).
    ChildRun run(const QStringList& arguments, int seconds = FinishWithinSeconds) {
        return runChild(program(), arguments, {.workingFolder = dir_.path(), .seconds = seconds});
    }

    // The program through bash, for arguments that QProcess cannot pass as bytes, and for
    // folders deeper than a path can name (bash changes into them one step at a time).
    ChildRun runInShell(const QString& script, int seconds = FinishWithinSeconds) {
        return runChild("/bin/bash", {"-c", script, program()},
                        {.workingFolder = dir_.path(), .seconds = seconds});
    }

    QByteArray read(const QString& name) { return readFile(dir_.filePath(name)); }

private Q_SLOTS:
    // The folder holds names that are not text and a tree deeper than a path can name, which
    // QTemporaryDir cannot remove; rm walks into the tree a step at a time.
    void cleanupTestCase() {
#ifdef Q_OS_UNIX
        QCOMPARE(QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), dir_.path()}), 0);
#else
        QVERIFY(dir_.remove());
#endif
    }

    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkdir("out"));
        QVERIFY(
            writeFile(dir_.filePath("people.yml"), "firstName: a\nfirstName: b\nfirstName: c\n"));
    }

    // Pieces left by an earlier case would pass for this one's.
    void init() {
        for (const QString& folder : {dir_.path(), dir_.filePath("out")})
            for (const QString& piece : QDir(folder).entryList({"*_split*"}))
                QVERIFY(QFile::remove(folder + "/" + piece));
    }

    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no files") << QStringList{"--tag", "firstName"} << "No files added.";
        QTest::newRow("missing folder")
            << QStringList{"--tag", "t", "--out", "nowhere", "people.yml"}
            << "Folder does not exist. Please select another folder.";
        QTest::newRow("no tag") << QStringList{"people.yml"} << "Please enter a tag.";
        QTest::newRow("empty tag")
            << QStringList{"--tag", "", "people.yml"} << "Please enter a tag.";
        QTest::newRow("x not a number")
            << QStringList{"--tag", "t", "--every", "two", "people.yml"} << "Type mismatch";
        QTest::newRow("x out of range")
            << QStringList{"--tag", "t", "--every", "40000", "people.yml"} << "Overflow";
        QTest::newRow("x below 1") << QStringList{"--tag", "t", "--every", "0", "people.yml"}
                                   << "Please enter a number from 1 to 32767 for x.";
        QTest::newRow("x too small for a double is below 1")
            << QStringList{"--tag", "t", "--every", "1e-400", "people.yml"}
            << "Please enter a number from 1 to 32767 for x.";
        QTest::newRow("x too large for a double")
            << QStringList{"--tag", "t", "--every", "1e400", "people.yml"} << "Overflow";
        QTest::newRow("unknown option") << QStringList{"--tags", "t", "people.yml"} << "--help";
    }

    // A refused run writes nothing and says why, with status 2.
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const ChildRun result = run(arguments);
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.startsWith("velquist-split: "), qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        QCOMPARE(read("people_split1.yml"), QByteArray("<missing>"));
    }

    void splitsBesideTheInputSilently() {
        const ChildRun result = run({"--tag", "firstName", "--every", "2", "people.yml"});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out, QString());
        QCOMPARE(read("people_split1.yml"), QByteArray("---\r\nfirstName: a\r\nfirstName: b\r\n"));
        QCOMPARE(read("people_split2.yml"), QByteArray("---\r\nfirstName: c\r\n"));
    }

    void splitsIntoAFolderInTheOrderGiven() {
        QVERIFY(writeFile(dir_.filePath("other.yml"), "firstName: z\n"));
        const ChildRun result =
            run({"--tag", "FIRSTNAME", "--out", "out", "other.yml", "people.yml"});
        QCOMPARE(result.status, 0);
        QCOMPARE(read("out/other_split1.yml"), QByteArray("---\r\nfirstName: z\r\n"));
        QCOMPARE(read("out/people_split3.yml"), QByteArray("---\r\nfirstName: c\r\n"));
    }

    // An unreadable file is named with the system's reason; the others are still split.
    void unreadableFileGivesStatusOne() {
        const ChildRun result = run({"--tag", "firstName", "missing.yml", "people.yml"});
        QCOMPARE(result.status, 1);
        QVERIFY2(Printed(result.err).contains(dir_.filePath("missing.yml")),
                 qPrintable(result.err));
        QVERIFY2(result.err.contains("No such file or directory"), qPrintable(result.err));
        QCOMPARE(read("people_split1.yml"), QByteArray("---\r\nfirstName: a\r\n"));
    }

    // A piece name that another user planted as a link or a pipe is not written, and the run
    // never waits on it.
#ifdef Q_OS_UNIX
    void plantedPieceIsRefused_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to another file") << "link"
                                              << "symbolic link";
        QTest::newRow("named pipe") << "pipe"
                                    << "not a regular file";
    }

    void plantedPieceIsRefused() {
        QFETCH(QString, planted);
        QFETCH(QString, reason);
        const QString piece = "out/people_split1.yml";
        const QString victim = dir_.filePath("victim.txt");
        QVERIFY(writeFile(victim, "keep me"));
        if (planted == "link")
            QVERIFY(QFile::link(victim, dir_.filePath(piece)));
        else
            QVERIFY(makePipe(dir_.filePath(piece)));
        const ChildRun result = run({"--tag", "firstName", "--out", "out", "people.yml"}, 10);
        QFile::remove(dir_.filePath(piece));
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(piece) && result.err.contains(reason), qPrintable(result.err));
        QCOMPARE(read("victim.txt"), QByteArray("keep me"));
        QCOMPARE(read("out/people_split2.yml"), QByteArray("<missing>"));
    }

    // Only regular files are read: a pipe with no writer, a socket and a device that never ends
    // are refused at once, and the next file is still split.
    void filesNotRegularAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("socket") << "socket";
        QTest::newRow("endless device") << "device";
    }

    void filesNotRegularAreRefused() {
        QFETCH(QString, kind);
        QString notRegular = dir_.filePath("notRegular.yml");
        QFile::remove(notRegular);
        if (kind == "pipe") {
            QVERIFY(makePipe(notRegular));
        } else if (kind == "socket") {
            QVERIFY(makeSocketFile(notRegular));
        } else {
            notRegular = "/dev/zero";
        }
        const ChildRun result = run({"--tag", "firstName", notRegular, "people.yml"}, 10);
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(notRegular + "\": it is not a regular file"),
                 qPrintable(result.err));
        QCOMPARE(read("people_split1.yml"), QByteArray("---\r\nfirstName: a\r\n"));
    }
#else
    void plantedPieceIsRefused_data() {
        QTest::addColumn<QString>("planted");
        QTest::newRow("link to another file") << "link";
        QTest::newRow("junction to another folder") << "junction";
    }

    void plantedPieceIsRefused() {
        QFETCH(QString, planted);
        const QString piece = "out/people_split1.yml";
        const QString victim = dir_.filePath("victims/victim.txt");
        QVERIFY(QDir(dir_.path()).mkpath("victims"));
        QVERIFY(writeFile(victim, "keep me"));
        if (planted == "link" && !WindowsFiles::MakeFileSymbolicLink(dir_.filePath(piece), victim))
            QSKIP("no symbolic link can be made here: Wine makes none, and Windows only with the "
                  "right to make links");
        if (planted == "junction" &&
            !WindowsFiles::MakeJunction(dir_.filePath(piece), dir_.filePath("victims")))
            QSKIP("cannot run under Wine: it makes no junctions (FSCTL_SET_REPARSE_POINT is not "
                  "supported)");
        const ChildRun result = run({"--tag", "firstName", "--out", "out", "people.yml"}, 10);
        QFile::remove(dir_.filePath(piece));
        QDir().rmdir(dir_.filePath(piece));
        QCOMPARE(result.status, 1);
        QVERIFY2(Printed(result.err).contains(piece) && result.err.contains("symbolic link"),
                 qPrintable(result.err));
        QCOMPARE(read("victims/victim.txt"), QByteArray("keep me"));
        QCOMPARE(QDir(dir_.filePath("victims")).entryList(QDir::Files), QStringList{"victim.txt"});
        QCOMPARE(read("out/people_split2.yml"), QByteArray("<missing>"));
    }

    // Only regular files are read: a named pipe, which would wait for its writer, and a device
    // name, which stands for a device in every folder, are refused at once, and the next file is
    // still split.
    void filesNotRegularAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("reserved device name") << "device";
    }

    void filesNotRegularAreRefused() {
        QFETCH(QString, kind);
        QString notRegular = QStringLiteral("NUL");
        HANDLE server = INVALID_HANDLE_VALUE;
        if (kind == "pipe") {
            notRegular = QStringLiteral("\\\\.\\pipe\\velquist-cli-%1").arg(GetCurrentProcessId());
            server = CreateNamedPipeW(WindowsFiles::Wide(notRegular).c_str(), PIPE_ACCESS_DUPLEX,
                                      PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
            QVERIFY(server != INVALID_HANDLE_VALUE);
        }
        const ChildRun result = run({"--tag", "firstName", notRegular, "people.yml"}, 10);
        if (server != INVALID_HANDLE_VALUE)
            CloseHandle(server);
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(notRegular + "\": it is not a regular file"),
                 qPrintable(result.err));
        QCOMPARE(read("people_split1.yml"), QByteArray("---\r\nfirstName: a\r\n"));
    }
#endif

    // A name that is not valid UTF-8 is refused with its bytes shown; the file whose name only
    // looks the same once the bad byte is replaced is never split in its place.
    void nameThatIsNotUtf8_data() {
        QTest::addColumn<QString>("arguments"); // for the shell; $bad is the name's bytes
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("file") << "--tag firstName \"$bad\" people.yml" << 1
                              << "/bad\\xFF.yml\": its name is not valid UTF-8";
        QTest::newRow("output folder") << "--tag firstName --out \"$bad\" people.yml" << 2
                                       << "Cannot use the folder \"bad\\xFF.yml\"";
    }

    void nameThatIsNotUtf8() {
        QFETCH(QString, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QVERIFY(writeFile(dir_.filePath("bad\uFFFD.yml"), "firstName: look-alike\n"));
#ifdef Q_OS_WIN
        // Windows passes arguments as UTF-16: the name that is not text holds an unpaired
        // surrogate, which U+FFFD would stand for in any conversion.
        const QString bad =
            QStringLiteral("bad") + QChar(char16_t(0xD800)) + QStringLiteral(".yml");
        const QStringList windowsArguments =
            status == 1 ? QStringList{"--tag", "firstName", bad, "people.yml"}
                        : QStringList{"--tag", "firstName", "--out", bad, "people.yml"};
        const ChildRun result = run(windowsArguments);
        message = status == 1
                      ? QStringLiteral("\\bad\\xED\\xA0\\x80.yml\": its name is not valid UTF-16")
                      : QStringLiteral("Cannot use the folder \"bad\\xED\\xA0\\x80.yml\"");
#else
        const QString script = "printf 'firstName: bad\\n' > \"$(printf 'bad\\377.yml')\"; "
                               "bad=$(printf 'bad\\377.yml'); exec \"$0\" " +
                               arguments;
        const ChildRun result = runInShell(script);
#endif
        QCOMPARE(result.status, status);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QCOMPARE(read("bad\uFFFD_split1.yml"), QByteArray("<missing>"));
        QCOMPARE(QDir(dir_.path()).entryList({"bad*_split*"}), QStringList());
    }

    // ".." after a link leads where the file system says, not where tidying the text would.
    void dotDotAfterALink() {
#ifdef Q_OS_WIN
        QSKIP("Windows takes \"..\" in a path by its text, before any link is followed: the file "
              "is the one the text names");
#endif
        QVERIFY(QDir(dir_.path()).mkpath("B/sub"));
        QVERIFY(QFile::link(dir_.filePath("B/sub"), dir_.filePath("L")));
        QVERIFY(writeFile(dir_.filePath("B/linked.yml"), "firstName: B\n"));
        QVERIFY(writeFile(dir_.filePath("linked.yml"), "firstName: here\n"));
        const ChildRun result = run({"--tag", "firstName", "L/../linked.yml"});
        QCOMPARE(result.status, 0);
        QCOMPARE(read("B/linked_split1.yml"), QByteArray("---\r\nfirstName: B\r\n"));
        QCOMPARE(read("linked_split1.yml"), QByteArray("<missing>"));
    }

    // In a working folder deeper than the system's path limit, a relative file is reported, and
    // its pieces never go to the root.
    void workingFolderBeyondThePathLimit() {
#ifdef Q_OS_WIN
        QSKIP("a Windows working folder is never deeper than the classic path limit: the system "
              "changes into none");
#endif
        const QString name = QString(200, u'd');
        const QString script =
            QStringLiteral(
                "mkdir deep && cd deep && for i in $(seq 25); do mkdir %1 && cd %1 || exit 9; "
                "done; "
                "printf 'firstName: a\\n' > velquist-deep.yml; exec \"$0\" --tag firstName "
                "velquist-deep.yml")
                .arg(name);
        const ChildRun result = runInShell(script);
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("velquist-deep.yml"), qPrintable(result.err));
        QVERIFY(!QFile::exists("/velquist-deep_split1.yml"));
    }

    // A piece is never written over a file listed on the same command line: that file is read
    // as it was, after the failure of the file whose piece it would have been.
    void pieceOverALaterListedFile() {
        QVERIFY(writeFile(dir_.filePath("listed.yml"), "firstName: a\nfirstName: b\n"));
        QVERIFY(writeFile(dir_.filePath("listed_split2.yml"), "firstName: kept\n"));
        const ChildRun result = run({"--tag", "firstName", "listed.yml", "listed_split2.yml"});
        QCOMPARE(result.status, 1);
        QVERIFY2(Printed(result.err)
                     .contains(dir_.filePath("listed_split2.yml") + "\": it is a file in the list"),
                 qPrintable(result.err));
        QCOMPARE(read("listed_split2.yml"), QByteArray("firstName: kept\n"));
        QCOMPARE(read("listed_split2_split1.yml"), QByteArray("---\r\nfirstName: kept\r\n"));
    }

    // Control characters in a name reach the terminal escaped, never as themselves.
    void controlCharactersAreShownEscaped() {
        const ChildRun result = run({"--tag", "firstName", "esc\x1b[2Jbel\x07.yml"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("esc\\x1B[2Jbel\\x07.yml"), qPrintable(result.err));
        QVERIFY(!result.err.contains(QChar(0x1b)) && !result.err.contains(QChar(0x07)));
    }

    // A dry run writes nothing and lists exactly the pieces that the real run then writes, which
    // --verbose lists the same way; both keep the exit status.
    void dryRunListsWhatTheRunWrites() {
        QVERIFY(QDir(dir_.path()).mkpath("A"));
        QVERIFY(writeFile(dir_.filePath("A/people.yml"), "firstName: x\n"));
        const QStringList arguments{"--tag",      "firstName",   "--out",       "out",
                                    "people.yml", "missing.yml", "A/people.yml"};
        const ChildRun dry = run(QStringList{"--dry-run"} + arguments);
        QCOMPARE(dry.status, 1);
        QCOMPARE(QDir(dir_.filePath("out")).entryList(QDir::Files), QStringList());
        QVERIFY2(dry.err.contains("missing.yml") && Printed(dry.err).contains("A/people.yml"),
                 qPrintable(dry.err));

        const ChildRun real = run(QStringList{"--verbose"} + arguments);
        QCOMPARE(real.status, 1);
        QCOMPARE(real.out, dry.out);
        QCOMPARE(real.err, dry.err);
        QString written;
        for (const QString& name : QDir(dir_.filePath("out")).entryList(QDir::Files, QDir::Name))
            written += "out/" + name + "\t" +
                       QString::number(QFileInfo(dir_.filePath("out/" + name)).size()) + "\n";
        QCOMPARE(Printed(dry.out), written);
        QCOMPARE(dry.out.count("\n"), 3);
    }

    // The dry run plans a piece where the real run writes it, and refuses it where the real run
    // does: a folder named two ways (through a link, with "."), a listed path where no file
    // stands yet, the same file listed twice. Each case runs dry and for real on a fixture of its
    // own, made the same way; both give the same listing, messages and status, and the dry run
    // leaves its fixture as it was.
    void dryRunAgreesWithTheRealRun_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("pieces"); // the files the real run adds
        QTest::newRow("plain") << QStringList{"a.yml", "b.yml"} << 0 << 3;
        QTest::newRow("a folder named with a dot")
            << QStringList{"D/a.yml", "D/./a.yaml"} << 1 << 2;
        QTest::newRow("a folder reached through a link")
            << QStringList{"D/a.yml", "L/a.yaml"} << 1 << 2;
        QTest::newRow("one file listed through a link too")
            << QStringList{"D/a.yml", "L/a.yml"} << 0 << 2;
        QTest::newRow("a listed path where no file stands yet")
            << QStringList{"a.yml", "a_split1.yml"} << 1 << 0;
        QTest::newRow("a listed path in another letter case")
            << QStringList{"a.yml", "A_SPLIT1.yml"} << 1 << 2;
    }

    void dryRunAgreesWithTheRealRun() {
        QFETCH(QStringList, files);
        QFETCH(int, status);
        QFETCH(int, pieces);
        const bool linked = files.join(' ').contains("L/");
        // Whether the fixture could be made: a folder link needs what the system allows.
        const auto makeFixture = [&](const QString& root) {
            if (!QDir(root).mkpath("D"))
                return false;
#ifdef Q_OS_WIN
            // QFile::link makes a shortcut on Windows; a folder link there is a junction.
            if (linked && !WindowsFiles::MakeJunction(root + "/L", root + "/D"))
                return false;
#else
            if (linked && !QFile::link("D", root + "/L"))
                return false;
#endif
            return writeFile(root + "/D/a.yml", "firstName: a\nfirstName: b\n") &&
                   writeFile(root + "/D/a.yaml", "firstName: c\n") &&
                   writeFile(root + "/a.yml", "firstName: x\nfirstName: y\n") &&
                   writeFile(root + "/b.yml", "firstName: z\n");
        };
        // Every file under the root with its size, links as links.
        const auto tree = [](const QString& root) {
            QStringList entries;
            QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                              QDirIterator::Subdirectories);
            while (walk.hasNext()) {
                const QFileInfo entry(walk.next());
                entries.append(entry.filePath().mid(root.size()) +
                               (entry.isSymLink() ? " ->" : " " + QString::number(entry.size())));
            }
            entries.sort();
            return entries;
        };
        const QStringList arguments = QStringList{"--tag", "firstName"} + files;
        const QString dryRoot = dir_.filePath("agree-dry"), realRoot = dir_.filePath("agree-real");
        for (const QString& root : {dryRoot, realRoot}) {
            QDir(root).removeRecursively();
            if (!makeFixture(root)) {
#ifdef Q_OS_WIN
                if (linked)
                    QSKIP("cannot run under Wine: it makes no junctions (FSCTL_SET_REPARSE_POINT "
                          "is not supported)");
#endif
                QFAIL("the fixture could not be made");
            }
        }
        // The roots as the program shows them.
        const QString dryShown = QDir::toNativeSeparators(dryRoot);
        const QString realShown = QDir::toNativeSeparators(realRoot);
        const QStringList before = tree(dryRoot);

        const ChildRun dry =
            runChild(program(), QStringList{"--dry-run"} + arguments, {.workingFolder = dryRoot});
        const ChildRun real =
            runChild(program(), QStringList{"--verbose"} + arguments, {.workingFolder = realRoot});
        QCOMPARE(tree(dryRoot), before);
        QCOMPARE(real.status, status);
        QCOMPARE(dry.status, real.status);
        QCOMPARE(QString(dry.out).replace(dryShown, "ROOT"),
                 QString(real.out).replace(realShown, "ROOT"));
        QCOMPARE(QString(dry.err).replace(dryShown, "ROOT"),
                 QString(real.err).replace(realShown, "ROOT"));
        // Where the folder ignores letter case, the listed name in another case is the first
        // piece's own, which is then refused as well.
        if (files.contains("A_SPLIT1.yml") && QFileInfo::exists(realRoot + "/A.YML"))
            pieces = 0;
        QCOMPARE(tree(realRoot).size() - before.size(), pieces);
        if (files.contains("a_split1.yml")) {
            const QString listed = realShown + QDir::separator() + "a_split1.yml\": ";
            QVERIFY2(real.err.contains(listed + "it is a file in the list of files to split."),
                     qPrintable(real.err));
            QVERIFY(!QFileInfo::exists(realRoot + "/a_split1.yml"));
            QVERIFY2(real.err.contains(listed + "No such file or directory"), qPrintable(real.err));
        }
    }

    // A listing that cannot be written fails the run with its reason; the pieces of a real run are
    // still written, and nothing meant for the listing lands in them.
    void standardOutputThatFails_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("redirection");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk, dry run") << "--dry-run"
                                            << "> /dev/full"
                                            << "No space left on device";
        QTest::newRow("closed, dry run") << "--dry-run"
                                         << ">&-"
                                         << "Bad file descriptor";
        QTest::newRow("closed, verbose") << "--verbose"
                                         << ">&-"
                                         << "Bad file descriptor";
#ifdef Q_OS_WIN
        // Windows has no full device: its counterpart is a standard output that takes no writes,
        // a file opened for reading only.
        // The C run-time takes a handle that refuses writes for a bad descriptor.
        QTest::newRow("refusing writes, dry run") << "--dry-run"
                                                  << "read-only"
                                                  << "Bad file descriptor";
#endif
    }
    void standardOutputThatFails() {
        QFETCH(QString, mode);
        QFETCH(QString, redirection);
        QFETCH(QString, reason);
#ifdef Q_OS_WIN
        // Without a shell, the program is started with the standard output handle of the case.
        if (redirection == "> /dev/full")
            QSKIP("Windows has no full device; a standard output refusing writes stands for it");
        HANDLE output = INVALID_HANDLE_VALUE; // none: closed
        if (redirection == "read-only") {
            QVERIFY(writeFile(dir_.filePath("listing.txt"), ""));
            SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
            output = CreateFileW(WindowsFiles::Wide(dir_.filePath("listing.txt")).c_str(),
                                 GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            QVERIFY(output != INVALID_HANDLE_VALUE);
        }
        const ChildRun result =
            runChild(program(), {mode, "--tag", "firstName", "people.yml"},
                     {.workingFolder = dir_.path(), .startWith = [output](QProcess& process) {
                          process.setCreateProcessArgumentsModifier(
                              [output](QProcess::CreateProcessArguments* arguments) {
                                  arguments->startupInfo->hStdOutput = output;
                              });
                      }});
        if (output != INVALID_HANDLE_VALUE)
            CloseHandle(output);
#else
        const ChildRun result =
            runInShell("\"$0\" " + mode + " --tag firstName people.yml " + redirection);
#endif
        QCOMPARE(result.status, 1);
        QCOMPARE(Printed(result.err),
                 "velquist-split: Cannot write the list of pieces to standard output: " + reason +
                     "\n");
        if (mode == "--dry-run") {
            QCOMPARE(read("people_split1.yml"), QByteArray("<missing>"));
        } else {
            QCOMPARE(read("people_split1.yml"), QByteArray("---\r\nfirstName: a\r\n"));
            QCOMPARE(read("people_split3.yml"), QByteArray("---\r\nfirstName: c\r\n"));
        }
    }

    // Standard output and standard error in one log read in the order things happened.
    void combinedLogKeepsTheOrder() {
#ifdef Q_OS_WIN
        // Without a shell: both outputs into one pipe.
        const ChildRun result =
            runChild(program(),
                     {"--verbose", "--tag", "firstName", "people.yml", "missing.yml", "people.yml"},
                     {.workingFolder = dir_.path(), .mergeOutputs = true});
#else
        const ChildRun result =
            runInShell("\"$0\" --verbose --tag firstName people.yml missing.yml people.yml 2>&1");
#endif
        QCOMPARE(result.status, 1);
        const QStringList lines = Printed(result.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        QVERIFY2(lines[2].startsWith(dir_.filePath("people_split3.yml") + "\t"),
                 qPrintable(result.out));
        QVERIFY2(lines[3].startsWith("velquist-split: ") && lines[3].contains("missing.yml"),
                 qPrintable(result.out));
        QVERIFY2(lines[4].startsWith(dir_.filePath("people_split1.yml") + "\t"),
                 qPrintable(result.out));
    }

    // Two inputs of one name into one folder: the advice is what the command line offers.
    void clashAdviceSpeaksOfTheCommandLine() {
        QVERIFY(QDir(dir_.path()).mkpath("B"));
        QVERIFY(writeFile(dir_.filePath("B/people.yml"), "firstName: y\n"));
        const ChildRun result =
            run({"--tag", "firstName", "--out", "out", "people.yml", "B/people.yml"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("Leave out --out, so that the pieces of each file stay "
                                     "beside it."),
                 qPrintable(result.err));
        QVERIFY2(!result.err.contains("Save into the folder"), qPrintable(result.err));
    }

    void helpAndVersion() {
        const ChildRun help = run({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("--tag <TAG>"));
        QVERIFY(help.out.contains("--every <X>"));
        QVERIFY(help.out.contains("--out <DIR>"));
        QVERIFY(help.out.contains("--dry-run"));
        QVERIFY(help.out.contains("--verbose"));
        QVERIFY(help.out.contains("its path, a tab, its size in bytes"));
        const ChildRun version = run({"--version"});
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.startsWith("velquist-split "));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_cli.moc"
