// Test programs started straight from a shell, as a developer starts them: without ctest and the
// environment it sets, in any working folder, with the user's own home folder holding a settings
// store. Each one passes, and leaves that home folder exactly as it found it.

#include "ChildProgram.h"
#include "TestFiles.h"
#include "WindowsFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

using FolderContents = QMap<QString, QByteArray>;

// Every file and folder below root, hidden ones included, with the bytes of each file.
FolderContents contentsOf(const QString& root) {
    FolderContents contents;
    QDirIterator entries(root,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        contents.insert(QDir(root).relativeFilePath(path),
                        entries.fileInfo().isDir() ? QByteArray("<folder>") : readFile(path));
    }
    return contents;
}

// A store as a user's holds it after some use of the window.
const QByteArray UsersStore = "[Velquist]\n"
                              "LastFolder=/home/user/yaml\n"
                              "Option=2\n"
                              "Option3=False\n"
                              "Option4=True\n"
                              "Output%20Folder=/home/user/Desktop/\n"
                              "Text3=5\n";

} // namespace

class TestStandalone : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leavesTheUsersHomeAlone_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("configFolderNamed");
        for (const char* program : {VELQUIST_TEST_STANDALONE_PROGRAMS}) {
            const QByteArray name = QFileInfo(QString::fromUtf8(program)).baseName().toUtf8();
            QTest::addRow("%s, configuration in the home folder", name.constData())
                << QString::fromUtf8(program) << false;
            QTest::addRow("%s, XDG_CONFIG_HOME set", name.constData())
                << QString::fromUtf8(program) << true;
        }
    }
    void leavesTheUsersHomeAlone() {
        QFETCH(QString, program);
        QFETCH(bool, configFolderNamed);
#ifdef Q_OS_WIN
        // Windows keeps the store in the user's application-data folder, which no environment
        // moves: the user's own store is read before and after, and must be left as it was.
        // Under Wine the prefix is the test run's own, so a store is put there to be left alone.
        if (configFolderNamed)
            QSKIP("XDG_CONFIG_HOME names no folder on Windows");
        const QString usersStore = qEnvironmentVariable("APPDATA") + "/Harlwick.ini";
        QVERIFY(!qEnvironmentVariableIsEmpty("APPDATA"));
        const bool planted = WindowsFiles::RunningUnderWine() && !QFile::exists(usersStore);
        if (planted)
            QVERIFY(writeFile(usersStore, UsersStore));
        const auto removePlanted = qScopeGuard([&] {
            if (planted)
                QFile::remove(usersStore);
        });
        const QByteArray storeBefore = readFile(usersStore);
        QTemporaryDir workingFolder;
        QVERIFY(workingFolder.isValid());
        // What a developer's own shell holds, and nothing of what ctest sets.
        QProcessEnvironment environment;
        for (const char* name : {"PATH", "SystemRoot", "WINDIR", "TEMP", "TMP", "USERPROFILE",
                                 "APPDATA", "LOCALAPPDATA", "QT_PLUGIN_PATH"})
            if (qEnvironmentVariableIsSet(name))
                environment.insert(name, qEnvironmentVariable(name));
        const ChildRun run = runChild(
            program, {},
            {.workingFolder = workingFolder.path(), .environment = environment, .seconds = 240});
        QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
        QCOMPARE(readFile(usersStore), storeBefore);
        QCOMPARE(contentsOf(workingFolder.path()), FolderContents());
#else
        QTemporaryDir home;
        QTemporaryDir workingFolder;
        QVERIFY(home.isValid() && workingFolder.isValid());
        const QString config = home.filePath(configFolderNamed ? "config" : ".config");
        QVERIFY(QDir().mkpath(config));
        QVERIFY(writeFile(config + "/Harlwick.ini", UsersStore));
        QVERIFY(writeSampleFile(home.filePath("Desktop/"), "people.yml"));
        const FolderContents before = contentsOf(home.path());

        // Nothing of what ctest sets: no platform, no folders of the build, no home of the test's.
        QProcessEnvironment environment;
        environment.insert("PATH", qEnvironmentVariable("PATH"));
        environment.insert("HOME", home.path());
        if (configFolderNamed)
            environment.insert("XDG_CONFIG_HOME", config);
        const ChildRun run = runChild(
            program, {},
            {.workingFolder = workingFolder.path(), .environment = environment, .seconds = 240});
        QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
        QCOMPARE(readFile(config + "/Harlwick.ini"), UsersStore);
        QCOMPARE(contentsOf(home.path()), before);
        QCOMPARE(contentsOf(workingFolder.path()), FolderContents());
#endif
    }
};

QTEST_GUILESS_MAIN(TestStandalone)
#include "tst_standalone.moc"
