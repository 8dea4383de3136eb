/*
 * Tests the path helpers: taking a path apart into file name and folder, dropping an extension,
 * collapsing doubled separators, matching wildcards, probing for files and folders, and listing a
 * folder's files. Most checks are data driven: each `_data` slot adds named rows, and Qt Test runs
 * the slot of the same name once for each row, reading the columns back with QFETCH. Paths in the
 * rows are written with "/" and turned into the platform's form before the call and before the
 * comparison. Listing failures are forced by injecting a FolderLister in place of
 * ListFolderContents, because real permissions cannot be relied on to deny a listing.
 */
#include "NativePaths.h"
#include "PipesAndSockets.h"
#include "base/Failure.h"
#include "base/FolderContents.h"
#include "split/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each private slot is one test; initTestCase-style setup is not used, so every test that needs
// files makes its own QTemporaryDir, which removes everything under it when the slot returns.
class TestPaths : public QObject {
    Q_OBJECT

private:
    // Creates an empty file, or truncates an existing one, by opening it for writing; the QFile
    // closes it on return. A failed open records a test failure and returns from this helper only,
    // so the calling slot goes on and may fail again on the missing file.
    static void touch(const QString& path) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    }

private Q_SLOTS:
    // A path ending in a separator has an empty file name, and an empty path gives an empty name.
    // Outside Windows a backslash is an ordinary character, so it stays inside the name.
    void getFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full path") << "/data/people.yml"
                                   << "people.yml";
        QTest::newRow("no separator") << "people.yml"
                                      << "people.yml";
        QTest::newRow("trailing separator") << "/data/"
                                            << "";
        QTest::newRow("empty") << ""
                               << "";
#ifdef Q_OS_WIN
        QTest::newRow("drive root") << "C:/people.yml"
                                    << "people.yml";
        QTest::newRow("network share") << "//server/share/people.yml"
                                       << "people.yml";
#else
        QTest::newRow("backslash is a name character") << "/data/a\\b.yml"
                                                       << "a\\b.yml";
#endif
    }
    // Paths are written with "/" here and given with the platform's separator.
    void getFileName() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(GetFileName(ToProgramPath(path)), ToProgramPath(expected));
    }

    // The folder part keeps its trailing separator: "/data/people.yml" gives "/data/",
    // "/people.yml" gives "/", a path already ending in a separator is returned whole, and a bare
    // name has no folder, so the result is empty.
    void getFolderPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full path") << "/data/people.yml"
                                   << "/data/";
        QTest::newRow("no separator") << "people.yml"
                                      << "";
        QTest::newRow("root") << "/people.yml"
                              << "/";
        QTest::newRow("trailing separator") << "/data/"
                                            << "/data/";
#ifdef Q_OS_WIN
        QTest::newRow("drive root") << "C:/people.yml"
                                    << "C:/";
        QTest::newRow("network share") << "//server/share/people.yml"
                                       << "//server/share/";
#endif
    }
    void getFolderPath() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(GetFolderPath(ToProgramPath(path)), ToProgramPath(expected));
    }

    // Only the part from the last dot is dropped, so "people.backup.yml" keeps ".backup". A dot at
    // the very start does not begin an extension, which is why ".yml" stays whole while
    // ".people.yml" becomes ".people". A trailing dot is dropped on its own.
    void removeExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one extension") << "people.yml"
                                       << "people";
        QTest::newRow("several dots") << "people.backup.yml"
                                      << "people.backup";
        QTest::newRow("no dot") << "people"
                                << "people";
        QTest::newRow("only a leading dot") << ".yml"
                                            << ".yml";
        QTest::newRow("leading dot and extension") << ".people.yml"
                                                   << ".people";
        QTest::newRow("trailing dot") << "people."
                                      << "people";
        QTest::newRow("empty") << ""
                               << "";
    }
    void removeExtension() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(RemoveExtension(name), expected);
    }

    // Inside a path a pair becomes one separator, and runs of three or four both become two. The
    // platforms differ only at the start: on Windows a leading run becomes exactly two, so one
    // leading separator is doubled, while elsewhere any leading run becomes one.
    void collapseDoubledSeparators_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
#ifdef Q_OS_WIN
        // Any leading run of separators becomes two, the form of a network path.
        QTest::newRow("pair inside") << "C:/out//people"
                                     << "C:/out/people";
        QTest::newRow("pair after first folder") << "data//people"
                                                 << "data/people";
        QTest::newRow("run of three inside") << "C:/out///people"
                                             << "C:/out//people";
        QTest::newRow("run of four inside") << "C:/out////people"
                                            << "C:/out//people";
        QTest::newRow("nothing doubled") << "data/out/people"
                                         << "data/out/people";
        QTest::newRow("one leading") << "/out/people"
                                     << "//out/people";
        QTest::newRow("two leading") << "//server/share//people"
                                     << "//server/share/people";
        QTest::newRow("three leading") << "///out"
                                       << "//out";
        QTest::newRow("only separators") << "///"
                                         << "//";
        QTest::newRow("trailing pair") << "C:/out//"
                                       << "C:/out/";
#else
        QTest::newRow("pair inside") << "/out//people"
                                     << "/out/people";
        QTest::newRow("pair after first folder") << "data//people"
                                                 << "data/people";
        QTest::newRow("run of three inside") << "/out///people"
                                             << "/out//people";
        QTest::newRow("run of four inside") << "/out////people"
                                            << "/out//people";
        QTest::newRow("nothing doubled") << "data/out/people"
                                         << "data/out/people";
        QTest::newRow("one leading") << "/out/people"
                                     << "/out/people";
        QTest::newRow("two leading") << "//server/share//people"
                                     << "/server/share/people";
        QTest::newRow("three leading") << "///out"
                                       << "/out";
        QTest::newRow("only separators") << "///"
                                         << "/";
        QTest::newRow("trailing pair") << "/out//"
                                       << "/out/";
        // On Unix a backslash is a name character, so doubled backslashes are left as they are.
        QTest::newRow("backslashes are names") << "a\\\\b"
                                               << "a\\\\b";
#endif
        QTest::newRow("empty") << ""
                               << "";
    }
    void collapseDoubledSeparators() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(CollapseDoubledSeparators(ToProgramPath(path)), ToProgramPath(expected));
    }

    // The rows pin down the matching rules. "*.*" matches every name, including one with no dot
    // and a dotfile. Letters match regardless of case, "?" needs exactly one character, and
    // brackets are literal rather than a character class. The many-stars row can never match,
    // because the name holds no "c", yet every star leaves many places to try.
    void matchesWildcard_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("expected");
        QTest::newRow("star-dot-star, dotted") << "a.yml"
                                               << "*.*" << true;
        QTest::newRow("star-dot-star, no dot") << "README"
                                               << "*.*" << true;
        QTest::newRow("star-dot-star, dotfile") << ".hidden"
                                                << "*.*" << true;
        QTest::newRow("extension") << "people.yml"
                                   << "*.yml" << true;
        QTest::newRow("extension, other case") << "PEOPLE.YML"
                                               << "*.yml" << true;
        QTest::newRow("extension, longer") << "people.yml.bak"
                                           << "*.yml" << false;
        QTest::newRow("extension, shorter") << "people.ym"
                                            << "*.yml" << false;
        QTest::newRow("question mark") << "a1.yml"
                                       << "a?.yml" << true;
        QTest::newRow("question mark needs a character") << "a.yml"
                                                         << "a?.yml" << false;
        QTest::newRow("brackets are literal") << "[a].yml"
                                              << "[a].yml" << true;
        QTest::newRow("brackets are not a class") << "a.yml"
                                                  << "[a].yml" << false;
        QTest::newRow("many stars") << "aaaaaaaaaaaaaaaaaaaaaaaaaaaaab"
                                    << "*a*a*a*a*a*a*c" << false;
        QTest::newRow("star alone") << ""
                                    << "*" << true;
    }
    void matchesWildcard() {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, expected);
        QCOMPARE(MatchesWildcard(name, pattern), expected);
    }

    // A folder still counts as one with a trailing separator, and "/" is a folder. The empty path
    // is neither a file nor a folder. The last check shows that IsExistingFile does not expand
    // wildcards: people.yml exists and matches "*.yml", yet the pattern itself is not a file.
    void probes() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("people.yml");
        touch(file);
        const QString folder = dir.filePath("sub");
        QVERIFY(QDir().mkdir(folder));
        const QString missing = dir.filePath("missing.yml");

        QVERIFY(IsExistingFolder(folder));
        QVERIFY(IsExistingFolder(folder + "/"));
        QVERIFY(IsExistingFolder("/"));
        QVERIFY(!IsExistingFolder(file));
        QVERIFY(!IsExistingFolder(missing));
        QVERIFY(!IsExistingFolder(""));

        QVERIFY(PathExists(file));
        QVERIFY(PathExists(folder));
        QVERIFY(!PathExists(missing));
        QVERIFY(!PathExists(""));

        QVERIFY(IsExistingFile(file));
        QVERIFY(!IsExistingFile(folder));
        QVERIFY(!IsExistingFile(missing));
        QVERIFY(!IsExistingFile(""));
        QVERIFY(!IsExistingFile(dir.filePath("*.yml")));
    }

    // Only a regular file, or a link to one, is a file to split: reading anything else could
    // wait for ever or never end.
#ifdef Q_OS_UNIX
    void fileProbeOfFilesNotRegular_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("expected");
        QTest::newRow("link to a regular file") << "link to file" << true;
        QTest::newRow("named pipe") << "pipe" << false;
        QTest::newRow("link to a named pipe") << "link to pipe" << false;
        QTest::newRow("socket") << "socket" << false;
        QTest::newRow("device") << "device" << false;
    }
    // The pipe is made in every row so that the "link to pipe" row has a target. In each row the
    // object under test is either built at probed.yml or, for the pipe and device rows, named
    // directly, with /dev/zero as the device.
    void fileProbeOfFilesNotRegular() {
        QFETCH(QString, kind);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("people.yml");
        touch(file);
        const QString pipe = dir.filePath("pipe.yml");
        QVERIFY(makePipe(pipe));
        QString probed = dir.filePath("probed.yml");
        if (kind == "link to file") {
            QVERIFY(QFile::link(file, probed));
        } else if (kind == "pipe") {
            probed = pipe;
        } else if (kind == "link to pipe") {
            QVERIFY(QFile::link(pipe, probed));
        } else if (kind == "socket") {
            QVERIFY(makeSocketFile(probed));
        } else {
            probed = "/dev/zero";
        }
        QCOMPARE(IsExistingFile(probed), expected);
    }
#endif

    // The files cover a 40-character name, mixed-case extensions, a name without an extension, a
    // hidden file and a non-matching extension. A folder named folder.yml and, on Unix, a link to
    // a target that does not exist both match "*.yml" but must not be listed.
    void listFolderFiles() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString longName = QString(40, u'n') + ".yml";
        touch(dir.filePath(longName));
        for (const char* name : {"b.yml", "A.YML", "c.txt", ".hidden.yml", "noext"})
            touch(dir.filePath(name));
        QVERIFY(QDir().mkdir(dir.filePath("folder.yml")));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(dir.filePath("missing-target"), dir.filePath("dangling.yml")));
#endif

        // Name order, hidden files kept, folders and dangling links left out.
        QCOMPARE(ListFolderFiles(dir.path(), "*.yml"),
                 QStringList({".hidden.yml", "A.YML", "b.yml", longName}));
        // A trailing separator on the folder path gives the same listing, and "*.*" also takes
        // c.txt and noext.
        QCOMPARE(ListFolderFiles(dir.path() + "/", "*.*"),
                 QStringList({".hidden.yml", "A.YML", "b.yml", "c.txt", longName, "noext"}));
        QCOMPARE(ListFolderFiles(dir.path(), "*.csv"), QStringList());
    }

    void listFolderFilesOfEmptyOrMissingFolder_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("empty folder") << "empty";
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("a file, not a folder") << "file";
    }
    // An empty folder, a missing folder and a path naming a plain file all give an empty list
    // rather than a thrown Failure.
    void listFolderFilesOfEmptyOrMissingFolder() {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(dir.filePath("empty")));
        touch(dir.filePath("file"));
        QCOMPARE(ListFolderFiles(dir.filePath(relative), "*.*"), QStringList());
    }

    // A listing that fails for any reason but a missing folder is reported, naming the folder and
    // the system's reason. Permissions deny root nothing, so a listing of the test's own denies it.
    void listFolderFilesFailure_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
#ifdef Q_OS_UNIX
        QTest::newRow("link loop") << "loop"
                                   << "Too many levels of symbolic links";
        QTest::newRow("name too long") << "long"
                                       << "File name too long";
#endif
        QTest::newRow("permission denied") << "denied"
                                           << "Permission denied";
    }
    // Each row makes ListFolderFiles fail in a different way. A link that points to itself loops,
    // and a 300-character name is too long for one path component. The permission row swaps in a
    // lister that returns std::errc::permission_denied and leaves the folder untouched.
    void listFolderFilesFailure() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString folder;
        FolderLister listFolder = ListFolderContents;
        if (kind == "loop") {
            folder = dir.filePath("loop");
            QVERIFY(QFile::link(folder, folder));
        } else if (kind == "long") {
            folder = dir.filePath(QString(300, u'x'));
        } else {
            folder = dir.filePath("locked");
            QVERIFY(QDir().mkdir(folder));
            listFolder = [](const QString&) {
                FolderContents contents;
                contents.error = std::make_error_code(std::errc::permission_denied);
                return contents;
            };
        }
        QString description;
        // QFAIL is reached only if ListFolderFiles returns normally; a thrown Failure jumps past
        // it, and its description is kept for the checks below.
        try {
            ListFolderFiles(folder, "*.*", listFolder);
            QFAIL("the listing's failure was not reported");
        } catch (const Failure& failure) {
            description = failure.description();
        }
        // The message must name the folder and carry the system's text for the error code. On Unix
        // a link loop, for example, must read "Too many levels of symbolic links".
        QVERIFY2(description.contains(folder), qPrintable(description));
        QVERIFY2(description.contains(reason), qPrintable(description));
    }
};

// Runs the tests without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
