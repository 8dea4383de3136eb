/*
 * Checks the number FileAttributes gives for each kind of entry in one temporary tree.
 * initTestCase builds that tree once, so it must run before the other cases: it sets permissions,
 * adds hidden attributes on Windows and links elsewhere. values() compares the whole number for
 * each row, while rootFolder checks only the bits it can count on for the root. missingPathFails
 * expects a Failure whose description names the path and the system's reason.
 */
#include "TreeFixture.h"
#include "base/Failure.h"
#include "base/FileAttributes.h"

#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

class TestFileAttributes : public QObject {
    Q_OBJECT

private:
    // Shared by every case; the folder goes away with the test object, after the last case.
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Names ending in "/" become folders; the table later looks them up with and without that
        // separator.
        QVERIFY(MakeTree(dir_.path(),
                         {"plain.yml", ".hidden.yml", "readonly.yml", ".hiddenreadonly.yml",
                          "folder/", ".hiddenfolder/", "lockedfolder/", "hiddenbyattribute.yml"}));
        // Owner and group may read and no one may write, which is what makes these two files
        // read-only.
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(dir_.filePath("readonly.yml"), readOnly));
        QVERIFY(QFile::setPermissions(dir_.filePath(".hiddenreadonly.yml"), readOnly));
#ifdef Q_OS_WIN
        // Hidden is an attribute of its own here, whatever the name; the names that start with a
        // dot get it too, so the table holds on both platforms.
        for (const char* name : {".hidden.yml", ".hiddenfolder", "hiddenbyattribute.yml"}) {
            const QString path = QDir::toNativeSeparators(dir_.filePath(name));
            const auto* native = reinterpret_cast<LPCWSTR>(path.utf16());
            QVERIFY(SetFileAttributesW(native, GetFileAttributesW(native) | FILE_ATTRIBUTE_HIDDEN));
        }
        const QString hiddenReadOnly =
            QDir::toNativeSeparators(dir_.filePath(".hiddenreadonly.yml"));
        QVERIFY(SetFileAttributesW(reinterpret_cast<LPCWSTR>(hiddenReadOnly.utf16()),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY |
                                       FILE_ATTRIBUTE_ARCHIVE));
#else
        // The owner keeps read and search but not write, so the folder can still be entered while
        // it reports read-only.
        QVERIFY(
            QFile::setPermissions(dir_.filePath("lockedfolder"), readOnly | QFileDevice::ExeOwner));
        QVERIFY(QFile::link(dir_.filePath("plain.yml"), dir_.filePath("filelink")));
        QVERIFY(QFile::link(dir_.filePath("folder"), dir_.filePath("folderlink")));
        // The target does not exist, so the link dangles; its leading dot is what makes it hidden
        // here.
        QVERIFY(QFile::link(dir_.filePath("missing"), dir_.filePath(".dangling")));
#endif
    }

    void values_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        QTest::newRow("regular file") << "plain.yml" << 32;
        // Each row differs from the plain one by small amounts: hidden adds 2 (34 and 18),
        // read-only adds 1 (33 and 17), and both together add 3 (35).
        QTest::newRow("hidden file") << ".hidden.yml" << 34;
        QTest::newRow("read-only file") << "readonly.yml" << 33;
        QTest::newRow("read-only hidden file") << ".hiddenreadonly.yml" << 35;
        QTest::newRow("folder") << "folder" << 16;
        // A trailing separator names the same folder and must give the same value.
        QTest::newRow("folder with separator") << "folder/" << 16;
        QTest::newRow("hidden folder") << ".hiddenfolder" << 18;
        QTest::newRow("hidden folder with separator") << ".hiddenfolder/" << 18;
#ifdef Q_OS_WIN
        QTest::newRow("hidden by its attribute") << "hiddenbyattribute.yml" << 34;
#else
        QTest::newRow("read-only folder") << "lockedfolder" << 17;
        // A link adds 1024 to what its target gives, so 1056 is 32 + 1024 and 1040 is 16 + 1024.
        // The dangling link has no target to add, so it gives 1024 plus 2 for its dot.
        QTest::newRow("link to a file") << "filelink" << 1056;
        QTest::newRow("link to a folder") << "folderlink" << 1040;
        QTest::newRow("dangling hidden link") << ".dangling" << 1026;
#endif
    }
    // Read-only is a property of the file, so root sees it as anyone does.
    void values() {
        QFETCH(QString, name);
        QFETCH(int, expected);
        // The name is joined with "/" by hand, so rows with a trailing separator reach
        // FileAttributes with it still there.
        QCOMPARE(FileAttributes(dir_.path() + "/" + name), expected);
    }

#ifdef Q_OS_WIN
    // A drive's root is a folder, hidden and system on many disks.
    void rootFolder() {
        QCOMPARE(FileAttributes("C:\\") & FileAttribute::Directory, FileAttribute::Directory);
    }
#else
    void rootFolder() {
        // Whether "/" is writable depends on the system and the user, so the read-only bit is
        // masked off. What remains must be the folder's 16 alone, with no hidden or link bits.
        QCOMPARE(FileAttributes("/") & ~FileAttribute::ReadOnly, 16);
    }
#endif

    void missingPathFails() {
        const QString missing = dir_.filePath("missing.yml");
        try {
            FileAttributes(missing);
            // Reached only if FileAttributes returned instead of throwing.
            QFAIL("no failure");
        } catch (const Failure& failure) {
            // The description is passed as the failure text, so a mismatch shows what was actually
            // reported.
            QVERIFY2(failure.description().contains(missing), qPrintable(failure.description()));
            QVERIFY2(failure.description().contains("No such file or directory"),
                     qPrintable(failure.description()));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileAttributes)
#include "tst_fileattributes.moc"
