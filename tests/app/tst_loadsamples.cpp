/*
 * Drives the real Form1 window through WindowFixture: each case writes samples into the temporary
 * program folder's Samples folder, opens the window, clicks PushButton1, and checks the list's
 * entries, the scrambled sample record in the settings store, and the dialogs and folder windows
 * that the testing layers captured. Each case takes every dialog it expects, because endCase fails
 * any case that leaves one untaken. initTestCase points the desktop location at a temporary folder
 * before any window opens. The last case splits the samples shipped in the source tree and counts
 * the pieces written to that desktop.
 */
#include "TestEnvironment.h"
#include "WindowFixture.h"
#include "app/Form1.h"
#include "app/SampleFiles.h"
#include "base/Failure.h"
#include "input/InputList.h"
#include "platform/Dialogs.h"
#include "platform/FolderWindow.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Decodes by the byte-order mark that encodingForData finds, and as UTF-8 when there is none. An
// unreadable file gives an empty text, which then fails the record count in the last case.
QString fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    return decode(bytes);
}

} // namespace

// "Load Sample/Example Files" on the real window, and a new user's first split of the samples.
class TestLoadSamples : public QObject, private WindowFixture {
    Q_OBJECT

private:
    // The desktop folder is named in the configuration's user-dirs file, as on a desktop system.
    QTemporaryDir config_;
    QTemporaryDir desktop_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(config_.isValid() && desktop_.isValid());
        QFile userDirs(config_.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        // The file holds one line of the form XDG_DESKTOP_DIR="<path>". QStandardPaths reads it
        // from the configuration folder on Linux to find the desktop.
        userDirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(desktop_.path()) + "\"\n");
        userDirs.close();
        // This replaces the configuration folder that TestEnvironment.cpp set. The settings store
        // keeps the folder that QSettings::setPath gave it there.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        enableTestLayers();
    }

    void init() { startCase(); }
    void cleanup() { endCase(); }

    void firstStartRecordsTheSamples() {
        // The samples are written out of name order, yet the expected record lists a, b, c, so
        // recording sorts the names.
        for (const char* name : {"b.yml", "c.yml", "a.yml"})
            addSample(QLatin1String(name));
        auto form = openWindow();
        const QString stored = Settings::read(Settings::Key::SampleRecord);
        // The record is held scrambled with SampleRecordKey, as paths in the platform's form
        // joined by "|", so it is unscrambled and given "/" again before the comparison.
        QCOMPARE(FromProgramText(UnscrambleText(stored, SampleRecordKey)),
                 samples() + "a.yml|" + samples() + "b.yml|" + samples() + "c.yml");

        // Later starts keep the record; a file added since is not part of it.
        addSample(QStringLiteral("d.yml"));
        auto again = openWindow();
        QCOMPARE(Settings::read(Settings::Key::SampleRecord), stored);
        QTest::mouseClick(again->PushButton1, Qt::LeftButton);
        // The count is 3, not 4: only the files in the record are loaded, and d.yml came after it.
        QCOMPARE(entryTexts(*again->ListView1).size(), 3);
        // Each click asks one question, taken here so that endCase passes.
        QCOMPARE(kindsOf(DialogsForTesting::takeShown()), QList<Shown::Kind>{Shown::Question});
    }

    // A record made by another copy of the program (the build folder's, before an install) names
    // that copy's samples, or files long gone: start-up records this program's own instead. A
    // record of this program's Samples folder is kept, files deleted since included.
    void recordOfAnotherProgramIsMadeAgain_data() {
        // The prefix picks the base folder. For example, "work:build/Samples/a.yml" becomes
        // workPath("build/Samples/a.yml").
        QTest::addColumn<QStringList>("recorded"); // in the program folder, or the work folder
        QTest::addColumn<bool>("madeAgain");
        QTest::newRow("another program's samples")
            << QStringList{"work:build/Samples/a.yml", "work:build/Samples/b.yml"} << true;
        QTest::newRow("one file of another folder")
            << QStringList{"program:Samples/a.yml", "work:a.yml", "program:Samples/b.yml"} << true;
        QTest::newRow("a file in a folder inside Samples")
            << QStringList{"program:Samples/a.yml", "program:Samples/old/b.yml"} << true;
        QTest::newRow("a folder named like Samples")
            << QStringList{"program:Samples2/a.yml"} << true;
        // The only row whose record is kept: every file is in this program's Samples folder
        // itself.
        QTest::newRow("this program's samples, one gone since")
            << QStringList{"program:Samples/b.yml", "program:Samples/gone.yml"} << false;
    }
    void recordOfAnotherProgramIsMadeAgain() {
        QFETCH(QStringList, recorded);
        QFETCH(bool, madeAgain);
        for (const char* name : {"a.yml", "b.yml", "c.yml"})
            addSample(QLatin1String(name));
        // Every recorded file exists but "gone.yml".
        QStringList paths;
        for (const QString& place : recorded) {
            const QString relative = place.section(u':', 1);
            const QString path = place.startsWith(QLatin1String("work:")) ? workPath(relative)
                                                                          : programPath(relative);
            const QFileInfo file(path);
            if (file.fileName() != QLatin1String("gone.yml"))
                QVERIFY(writeSampleFile(file.path() + QLatin1Char('/'), file.fileName()));
            paths.append(path);
        }
        // Recorded as the program records paths, with the platform's separator.
        const QString record = ScrambleText(ToProgramPath(paths.join(u'|')), SampleRecordKey);
        TestStore::setValue(Settings::Key::SampleRecord, record);

        auto form = openWindow();
        const QStringList ownSamples{samples() + "a.yml", samples() + "b.yml", samples() + "c.yml"};
        // A record made again lists this program's three samples; a kept one is the stored text
        // unchanged, gone.yml included.
        QCOMPARE(FromProgramText(UnscrambleText(TestStore::value(Settings::Key::SampleRecord),
                                                SampleRecordKey)),
                 madeAgain ? ownSamples.join(u'|') : paths.join(u'|'));
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        // A kept record loads only b.yml: gone.yml is missing, and a.yml and c.yml exist but are
        // not recorded.
        QCOMPARE(entryTexts(*form->ListView1),
                 madeAgain ? ownSamples : QStringList{samples() + "b.yml"});
        QCOMPARE(kindsOf(DialogsForTesting::takeShown()), QList<Shown::Kind>{Shown::Question});
    }

    void pressingTwiceAddsEachSampleOnce() {
        for (const char* name : {"a.yml", "b.yml", "c.yml"})
            addSample(QLatin1String(name));
        auto form = openWindow();
        // b.yml is already in the list before any click. After two clicks the list reads b, a, c:
        // no sample is added twice, and the existing entry stays first.
        form->ListView1->AddInputFile(ToProgramPath(samples() + "b.yml"));
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QCOMPARE(entryTexts(*form->ListView1),
                 (QStringList{samples() + "b.yml", samples() + "a.yml", samples() + "c.yml"}));
        // This matches the key that opens the one record of each sample written by
        // writeSampleFile.
        QCOMPARE(form->Text2->text(), QStringLiteral("firstName"));
        QCOMPARE(kindsOf(DialogsForTesting::takeShown()),
                 (QList<Shown::Kind>{Shown::Question, Shown::Question}));
    }

    void questionOpensTheSamplesFolderOnYes_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void questionOpensTheSamplesFolderOnYes() {
        QFETCH(bool, yes);
        addSample(QStringLiteral("a.yml"));
        auto form = openWindow();
        // Decides the answer to the one question this click asks. Yes opens a folder window on
        // samples(), trailing separator included.
        DialogsForTesting::answerNextQuestion(yes);
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::Question);
        QCOMPARE(shown[0].title, QGuiApplication::applicationDisplayName());
        QCOMPARE(shown[0].icon, Dialogs::Icon::None);
        QCOMPARE(shown[0].text,
                 QStringLiteral("Would you like this software to open the folder where these "
                                "sample files are stored (so that you can view them before "
                                "working with them)?"));
        QCOMPARE(FromProgramTexts(FolderWindowForTesting::takeOpened()),
                 yes ? QStringList{samples()} : QStringList());
        QCOMPARE(entryTexts(*form->ListView1), QStringList{samples() + "a.yml"});
        QCOMPARE(form->Text2->text(), QStringLiteral("firstName"));
    }

    void tagIsSetEvenWhenLoadingFails() {
        addSample(QStringLiteral("a.yml"));
        auto form = openWindow();
        // The next box shown throws. The question is still recorded, and the Failure then ends the
        // click in an error box.
        DialogsForTesting::onNextMessage(
            [] { throw Failure(QStringLiteral("The question box could not be shown.")); });
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);

        // Text2 is filled although the click failed.
        QCOMPARE(form->Text2->text(), QStringLiteral("firstName"));
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), (QList<Shown::Kind>{Shown::Question, Shown::ErrorBox}));
        // The error box shows the thrown text first, then a line naming where it was caught.
        QVERIFY(shown[1].text.startsWith(
            QStringLiteral("The question box could not be shown.\r\nin "
                           "Brantle2021/08/31.Form1.PushButton1_Click at line 100")));
    }

    void deletedSampleIsSkipped() {
        for (const char* name : {"a.yml", "b.yml"})
            addSample(QLatin1String(name));
        auto form = openWindow();
        // The file is removed after start-up, so the record still names it. The click skips it
        // without any error box.
        QVERIFY(QFile::remove(samples() + "a.yml"));
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QCOMPARE(entryTexts(*form->ListView1), QStringList{samples() + "b.yml"});
        QCOMPARE(kindsOf(DialogsForTesting::takeShown()), QList<Shown::Kind>{Shown::Question});
    }

    // A new user: the shipped samples, a fresh store, the button, No, "Start Splitting".
    void newUserSplitsTheSamplesOntoTheDesktop() {
        const QDir shipped(TestEnvironment::sourcePath(QStringLiteral("resources/Samples")));
        const QStringList names = shipped.entryList(QDir::Files, QDir::Name);
        // At least three shipped samples are required, so the split below is checked on several
        // files.
        QVERIFY(names.size() >= 3);
        QVERIFY(QDir().mkpath(samples()));
        for (const QString& name : names)
            QVERIFY(QFile::copy(shipped.filePath(name), samples() + name));

        auto form = openWindow();
#ifdef Q_OS_WIN
        // Windows has one Desktop, the user's own, which no environment moves: the window shows
        // it, and the pieces go to the test's folder in its place, so that the user's Desktop is
        // left alone.
        QCOMPARE(FromProgramText(form->Text1->text()), desktopWithSeparator());
        // The pieces are sent to the test's desktop folder, typed into the field as the program's
        // path.
        form->Text1->setText(ToProgramPath(desktop_.path() + QStringLiteral("/")));
#else
        QCOMPARE(form->Text1->text(), desktop_.path() + QStringLiteral("/"));
#endif
        // No, so no folder window opens, as checked below.
        DialogsForTesting::answerNextQuestion(false);
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QCOMPARE(form->ListView1->entryCount(), names.size());
        // PushButton10 starts the split, which ends in a "Done" message.
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), (QList<Shown::Kind>{Shown::Question, Shown::Message}));
        QCOMPARE(shown[1].text, QStringLiteral("Done"));
        QVERIFY(FolderWindowForTesting::takeOpened().isEmpty());

        const QDir desktop(desktop_.path());
        for (const QString& name : names) {
            const QString source = fileText(samples() + name);
            // Records are counted by "firstName:", and each shipped sample must hold at least
            // three.
            const qsizetype records = source.count(QStringLiteral("firstName:"));
            QVERIFY2(records >= 3, qPrintable(name));
            // The stem is the name without its extension: for a.yml with 4 records the pieces are
            // a_split1.yml to a_split4.yml.
            const QString stem = name.left(name.lastIndexOf(u'.'));
            const QStringList pieces =
                desktop.entryList({stem + QStringLiteral("_split*.yml")}, QDir::Files);
            QVERIFY2(pieces.size() == records, qPrintable(name));
            for (int n = 1; n <= records; ++n) {
                const QString piece =
                    fileText(desktop.filePath(QStringLiteral("%1_split%2.yml").arg(stem).arg(n)));
                // Each piece opens with "---\r\n" and holds exactly one record.
                QVERIFY2(piece.startsWith(QStringLiteral("---\r\n")), qPrintable(name));
                QVERIFY2(piece.count(QStringLiteral("firstName:")) == 1, qPrintable(name));
            }
        }
    }
};

// QTEST_MAIN makes the application object and runs the private slots in order; including the moc
// file lets a Q_OBJECT class be defined in this .cpp.
QTEST_MAIN(TestLoadSamples)
#include "tst_loadsamples.moc"
