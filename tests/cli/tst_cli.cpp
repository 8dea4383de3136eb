// velquist-split as a user runs it: exit statuses, messages, and what lands on disk.

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class CommandLineTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    static constexpr int FinishWithinSeconds = 60;

    struct Result {
        int status;
        QString out;
        QString err;
    };

    // Runs velquist-split in the test's folder. A run that does not start, does not end in time or
    // crashes fails the test, and its status reads -1.
    Result run(const QStringList& arguments) {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(qEnvironmentVariable("VELQUIST_PROGRAM_DIR") + "/velquist-split", arguments);
        const bool started = process.waitForStarted();
        const bool finished = started && process.waitForFinished(FinishWithinSeconds * 1000);
        if (started && !finished) {
            process.kill();
            process.waitForFinished();
        }
        verifyRanToItsEnd(process, started, finished, arguments);
        const bool ended = finished && process.exitStatus() == QProcess::NormalExit;
        return {ended ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    static void verifyRanToItsEnd(const QProcess& process, bool started, bool finished,
                                  const QStringList& arguments) {
        const QString command = "velquist-split " + arguments.join(' ');
        QVERIFY2(started, qPrintable(command + ": did not start: " + process.errorString()));
        QVERIFY2(finished, qPrintable(command + QStringLiteral(": did not finish within %1 seconds")
                                                    .arg(FinishWithinSeconds)));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit,
                 qPrintable(command + ": crashed: " + process.errorString()));
    }

    QByteArray read(const QString& name) { return readFile(dir_.filePath(name)); }

private Q_SLOTS:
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
        QTest::newRow("unknown option") << QStringList{"--tags", "t", "people.yml"} << "--help";
    }

    // A refused run writes nothing and says why, with status 2.
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Result result = run(arguments);
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.startsWith("velquist-split: "), qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
        QCOMPARE(read("people_split1.yml"), QByteArray("<missing>"));
    }

    void splitsBesideTheInputSilently() {
        const Result result = run({"--tag", "firstName", "--every", "2", "people.yml"});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out, QString());
        QCOMPARE(read("people_split1.yml"), QByteArray("---\r\nfirstName: a\r\nfirstName: b\r\n"));
        QCOMPARE(read("people_split2.yml"), QByteArray("---\r\nfirstName: c\r\n"));
    }

    void splitsIntoAFolderInTheOrderGiven() {
        QVERIFY(writeFile(dir_.filePath("other.yml"), "firstName: z\n"));
        const Result result =
            run({"--tag", "FIRSTNAME", "--out", "out", "other.yml", "people.yml"});
        QCOMPARE(result.status, 0);
        QCOMPARE(read("out/other_split1.yml"), QByteArray("---\r\nfirstName: z\r\n"));
        QCOMPARE(read("out/people_split3.yml"), QByteArray("---\r\nfirstName: c\r\n"));
    }

    // An unreadable file is named with the system's reason; the others are still split.
    void unreadableFileGivesStatusOne() {
        const Result result = run({"--tag", "firstName", "missing.yml", "people.yml"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains(dir_.filePath("missing.yml")), qPrintable(result.err));
        QVERIFY2(result.err.contains("No such file or directory"), qPrintable(result.err));
        QCOMPARE(read("people_split1.yml"), QByteArray("---\r\nfirstName: a\r\n"));
    }

    void unwritablePieceGivesStatusOne() {
        QVERIFY(QFile::link("/dev/full", dir_.filePath("out/people_split1.yml")));
        const Result result = run({"--tag", "firstName", "--out", "out", "people.yml"});
        QFile::remove(dir_.filePath("out/people_split1.yml"));
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("No space left on device"), qPrintable(result.err));
    }

    void helpAndVersion() {
        const Result help = run({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("--tag <TAG>"));
        QVERIFY(help.out.contains("--every <X>"));
        QVERIFY(help.out.contains("--out <DIR>"));
        const Result version = run({"--version"});
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.startsWith("velquist-split "));
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_cli.moc"
