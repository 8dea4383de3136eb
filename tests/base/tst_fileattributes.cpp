#include "TreeFixture.h"
#include "base/Failure.h"
#include "base/FileAttributes.h"

#include <QTemporaryDir>
#include <QTest>

class TestFileAttributes : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(MakeTree(dir_.path(),
                         {"plain.yml", ".hidden.yml", "readonly.yml", ".hiddenreadonly.yml",
                          "folder/", ".hiddenfolder/", "lockedfolder/"}));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(dir_.filePath("readonly.yml"), readOnly));
        QVERIFY(QFile::setPermissions(dir_.filePath(".hiddenreadonly.yml"), readOnly));
        QVERIFY(
            QFile::setPermissions(dir_.filePath("lockedfolder"), readOnly | QFileDevice::ExeOwner));
        QVERIFY(QFile::link(dir_.filePath("plain.yml"), dir_.filePath("filelink")));
        QVERIFY(QFile::link(dir_.filePath("folder"), dir_.filePath("folderlink")));
        QVERIFY(QFile::link(dir_.filePath("missing"), dir_.filePath(".dangling")));
    }

    void values_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        QTest::newRow("regular file") << "plain.yml" << 32;
        QTest::newRow("hidden file") << ".hidden.yml" << 34;
        QTest::newRow("read-only file") << "readonly.yml" << 33;
        QTest::newRow("read-only hidden file") << ".hiddenreadonly.yml" << 35;
        QTest::newRow("folder") << "folder" << 16;
        QTest::newRow("folder with separator") << "folder/" << 16;
        QTest::newRow("hidden folder") << ".hiddenfolder" << 18;
        QTest::newRow("hidden folder with separator") << ".hiddenfolder/" << 18;
        QTest::newRow("read-only folder") << "lockedfolder" << 17;
        QTest::newRow("link to a file") << "filelink" << 1056;
        QTest::newRow("link to a folder") << "folderlink" << 1040;
        QTest::newRow("dangling hidden link") << ".dangling" << 1026;
    }
    // Read-only is a property of the file, so root sees it as anyone does.
    void values() {
        QFETCH(QString, name);
        QFETCH(int, expected);
        QCOMPARE(FileAttributes(dir_.path() + "/" + name), expected);
    }

    void rootFolder() { QCOMPARE(FileAttributes("/") & ~FileAttribute::ReadOnly, 16); }

    void missingPathFails() {
        const QString missing = dir_.filePath("missing.yml");
        try {
            FileAttributes(missing);
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().contains(missing), qPrintable(failure.description()));
            QVERIFY2(failure.description().contains("No such file or directory"),
                     qPrintable(failure.description()));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileAttributes)
#include "tst_fileattributes.moc"
