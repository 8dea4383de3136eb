#include "TestFiles.h"
#include "app/Form1.h"
#include "app/SampleFiles.h"
#include "base/Failure.h"
#include "input/InputList.h"
#include "platform/Dialogs.h"
#include "platform/FolderWindow.h"
#include "platform/ProgramFolder.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using Shown = DialogsForTesting::Shown;

QString fileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(encoding.value_or(QStringConverter::Utf8));
    return decode(bytes);
}

QList<Shown::Kind> kindsOf(const QList<Shown>& shown) {
    QList<Shown::Kind> kinds;
    for (const Shown& box : shown)
        kinds.append(box.kind);
    return kinds;
}

} // namespace

// "Load Sample/Example Files" on the real window, and a new user's first split of the samples.
class TestLoadSamples : public QObject {
    Q_OBJECT

private:
    // The desktop folder is named in the configuration's user-dirs file, as on a desktop system.
    QTemporaryDir config_;
    QTemporaryDir desktop_;
    std::unique_ptr<QTemporaryDir> programFolder_;

    QString samples() const { return programFolder_->path() + QStringLiteral("/Samples/"); }

    void addSample(const QString& name) { QVERIFY(writeSampleFile(samples(), name)); }

    static QStringList listed(const Form1& form) {
        QStringList entries;
        for (int k = 1; k <= form.ListView1->entryCount(); ++k)
            entries.append(form.ListView1->entryText(k));
        return entries;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(config_.isValid() && desktop_.isValid());
        QFile userDirs(config_.filePath(QStringLiteral("user-dirs.dirs")));
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(desktop_.path()) + "\"\n");
        userDirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        DialogsForTesting::enable();
        FolderWindowForTesting::enable();
    }

    void init() {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Harlwick")).clear();
        programFolder_ = std::make_unique<QTemporaryDir>();
        SetProgramFolderForTesting(programFolder_->path());
        DialogsForTesting::reset();
        FolderWindowForTesting::takeOpened();
    }

    void firstStartRecordsTheSamples() {
        for (const char* name : {"b.yml", "c.yml", "a.yml"})
            addSample(QLatin1String(name));
        Form1 form;
        const QString stored = Settings::read(QStringLiteral("Snapshot"), QString());
        QCOMPARE(UnscrambleText(stored, SampleRecordKey),
                 samples() + "a.yml|" + samples() + "b.yml|" + samples() + "c.yml");

        // Later starts keep the record; a file added since is not part of it.
        addSample(QStringLiteral("d.yml"));
        Form1 again;
        QCOMPARE(Settings::read(QStringLiteral("Snapshot"), QString()), stored);
        QTest::mouseClick(again.PushButton1, Qt::LeftButton);
        QCOMPARE(listed(again).size(), 3);
        QVERIFY(DialogsForTesting::takeShown().size() == 1);
    }

    void pressingTwiceAddsEachSampleOnce() {
        for (const char* name : {"a.yml", "b.yml", "c.yml"})
            addSample(QLatin1String(name));
        Form1 form;
        form.ListView1->AddInputFile(samples() + "b.yml");
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);
        QCOMPARE(listed(form),
                 (QStringList{samples() + "b.yml", samples() + "a.yml", samples() + "c.yml"}));
        QCOMPARE(form.Text2->text(), QStringLiteral("firstName"));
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
        Form1 form;
        DialogsForTesting::answerNextQuestion(yes);
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::Question);
        QCOMPARE(shown[0].title, QGuiApplication::applicationDisplayName());
        QCOMPARE(shown[0].icon, Dialogs::Icon::None);
        QCOMPARE(shown[0].text,
                 QStringLiteral("Would you like this software to open the folder where these "
                                "sample files are stored (so that you can view them before "
                                "working with them)?"));
        QCOMPARE(FolderWindowForTesting::takeOpened(),
                 yes ? QStringList{samples()} : QStringList());
        QCOMPARE(listed(form), QStringList{samples() + "a.yml"});
        QCOMPARE(form.Text2->text(), QStringLiteral("firstName"));
    }

    void tagIsSetEvenWhenLoadingFails() {
        addSample(QStringLiteral("a.yml"));
        Form1 form;
        DialogsForTesting::onNextMessage(
            [] { throw Failure(QStringLiteral("The question box could not be shown.")); });
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);

        QCOMPARE(form.Text2->text(), QStringLiteral("firstName"));
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), (QList<Shown::Kind>{Shown::Question, Shown::ErrorBox}));
        QVERIFY(shown[1].text.startsWith(
            QStringLiteral("The question box could not be shown.\r\nin "
                           "Brantle2021/08/31.Form1.PushButton1_Click at line 100")));
    }

    void deletedSampleIsSkipped() {
        for (const char* name : {"a.yml", "b.yml"})
            addSample(QLatin1String(name));
        Form1 form;
        QVERIFY(QFile::remove(samples() + "a.yml"));
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);
        QCOMPARE(listed(form), QStringList{samples() + "b.yml"});
        QCOMPARE(kindsOf(DialogsForTesting::takeShown()), QList<Shown::Kind>{Shown::Question});
    }

    // A new user: the shipped samples, a fresh store, the button, No, "Start Splitting".
    void newUserSplitsTheSamplesOntoTheDesktop() {
        const QDir shipped(qEnvironmentVariable("VELQUIST_SOURCE_DIR") +
                           QStringLiteral("/resources/Samples"));
        const QStringList names = shipped.entryList(QDir::Files, QDir::Name);
        QVERIFY(names.size() >= 3);
        QDir().mkpath(samples());
        for (const QString& name : names)
            QVERIFY(QFile::copy(shipped.filePath(name), samples() + name));

        Form1 form;
        form.show();
        QCOMPARE(form.Text1->text(), desktop_.path() + QStringLiteral("/"));
        DialogsForTesting::answerNextQuestion(false);
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);
        QCOMPARE(form.ListView1->entryCount(), names.size());
        QTest::mouseClick(form.PushButton10, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), (QList<Shown::Kind>{Shown::Question, Shown::Message}));
        QCOMPARE(shown[1].text, QStringLiteral("Done"));
        QVERIFY(FolderWindowForTesting::takeOpened().isEmpty());

        const QDir desktop(desktop_.path());
        for (const QString& name : names) {
            const QString source = fileText(samples() + name);
            const qsizetype records = source.count(QStringLiteral("firstName:"));
            QVERIFY2(records >= 3, qPrintable(name));
            const QString stem = name.left(name.lastIndexOf(u'.'));
            const QStringList pieces =
                desktop.entryList({stem + QStringLiteral("_split*.yml")}, QDir::Files);
            QVERIFY2(pieces.size() == records, qPrintable(name));
            for (int n = 1; n <= records; ++n) {
                const QString piece =
                    fileText(desktop.filePath(QStringLiteral("%1_split%2.yml").arg(stem).arg(n)));
                QVERIFY2(piece.startsWith(QStringLiteral("---\r\n")), qPrintable(name));
                QVERIFY2(piece.count(QStringLiteral("firstName:")) == 1, qPrintable(name));
            }
        }
    }
};

QTEST_MAIN(TestLoadSamples)
#include "tst_loadsamples.moc"
