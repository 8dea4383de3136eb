/*
 * Checks how the record of sample files is scrambled, stored and read back, and how
 * LoadSampleFiles turns that record into entries of an InputList. Each case builds a fresh parent
 * widget holding a one-column list. RecordSampleSet writes the record from the samples folder as
 * it stands, and a later load reads only that record, not the folder. Most cases go through
 * loadSamples, which also checks that the load asked exactly one question.
 */
#include "WindowFixture.h"
#include "app/SampleFiles.h"
#include "input/InputList.h"
#include "platform/ApplicationEnding.h"
#include "platform/Dialogs.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

// Gives each UTF-16 code unit as a number, so scrambled text, which can hold control characters,
// is compared as plain integers.
QList<int> codesOf(const QString& text) {
    QList<int> codes;
    for (const QChar c : text)
        codes.append(c.unicode());
    return codes;
}

} // namespace

// The sample record and the loading of the samples into a list, with the program folder pointed at
// a temporary folder of our own.
class TestSampleFiles : public QObject, private WindowFixture {
    Q_OBJECT

private:
    // Owns the parent widget; deleting it also deletes the list made as its child.
    std::unique_ptr<QWidget> form_;
    // Not owned: it points into form_'s children and is cleared once form_ is reset.
    InputList* list_ = nullptr;

    // Unscrambles the raw stored value with the same key that ScrambleText uses, giving the record
    // as clear text.
    static QString storedRecord() {
        return UnscrambleText(Settings::read(Settings::Key::SampleRecord), SampleRecordKey);
    }

    // Loading the samples always asks whether to open their folder (answered No here).
    void loadSamples() {
        LoadSampleFiles(form_.get(), *list_);
        // takeShown empties the log of shown dialogs, so each load checks only its own dialogs;
        // loading twice in one case still expects one question each time.
        QCOMPARE(kindsOf(DialogsForTesting::takeShown()), QList<Shown::Kind>{Shown::Question});
    }

private Q_SLOTS:
    void initTestCase() { enableTestLayers(); }

    void init() {
        startCase();
        form_ = std::make_unique<QWidget>();
        // Parented to the form, so form_.reset() in cleanup frees the list as well.
        list_ = new InputList(form_.get());
        list_->addColumn();
    }

    void cleanup() {
        // The widget and its list are gone before endCase runs.
        form_.reset();
        list_ = nullptr;
        endCase();
    }

    void scrambleText_data() {
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QList<int>>("scrambled");
        // 'a' 97 + 'q' 113, 'b' 98 + 'u' 117, 'c' 99 + 'e' 101
        QTest::newRow("abc") << "abc" << QList<int>{210, 215, 200};
        // '~' 126 + 'q' 113 = 239; then 'ÿ' is the two bytes C3 BF: 195 + 'u' 117 = 312 and
        // 191 + 'e' 101 = 292 wrap to 57 and 37.
        QTest::newRow("sums past 255 wrap") << QStringLiteral("~\u00ff") << QList<int>{239, 57, 37};
        // The ninth character takes the key's first character again: 'z' 122 + 'q' 113 = 235.
        QTest::newRow("key starts over")
            << "aaaaaaaaz" << QList<int>{210, 214, 198, 205, 206, 208, 211, 194, 235};
        QTest::newRow("empty") << "" << QList<int>{};
    }
    void scrambleText() {
        QFETCH(QString, clear);
        QFETCH(QList<int>, scrambled);
        const QString result = ScrambleText(clear, SampleRecordKey);
        QCOMPARE(codesOf(result), scrambled);
        // Unscrambling with the same key must give the clear text back for every row.
        QCOMPARE(UnscrambleText(result, SampleRecordKey), clear);
    }

    void scrambledRecordSurvivesTheStore_data() {
        QTest::addColumn<QString>("clear");
        QString everyByte;
        // Codes 1 to 0x7FF are every character that UTF-8 writes in one or two bytes; code 0 is
        // left out.
        for (char16_t c = 1; c < 0x800; ++c)
            everyByte += QChar(c);
        QTest::newRow("every code from 1 up") << everyByte;
        QTest::newRow("beyond the basic plane") << QStringLiteral("/s/\U0001F600 \u4e2d.yml");
        QTest::newRow("separators and quotes") << QStringLiteral("/s/a,b;c=d\"e\\f@g #h.yml");
        QTest::newRow("blanks at both ends") << QStringLiteral("  /s/x.yml  ");
    }
    void scrambledRecordSurvivesTheStore() {
        QFETCH(QString, clear);
        const QString scrambled = ScrambleText(clear, SampleRecordKey);
        QCOMPARE(scrambled.size(), clear.toUtf8().size());
        for (const QChar c : scrambled)
            QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
        Settings::write(Settings::Key::SampleRecord, scrambled);
        // The store gives back the scrambled text unchanged, including blanks at both ends and
        // characters beyond the basic plane.
        QCOMPARE(Settings::read(Settings::Key::SampleRecord), scrambled);
        QCOMPARE(storedRecord(), clear);
    }

    void firstStartRecordsTheSamplesInListingOrder() {
        // Made out of order (c, a, b); the record must list a, b, c joined by '|', and the
        // subfolder "folder" must be left out.
        for (const char* name : {"c.yml", "a.yml", "b.yml"})
            addSample(QLatin1String(name));
        QVERIFY(QDir().mkpath(samples() + QStringLiteral("folder")));
        RecordSampleSet();
        QCOMPARE(FromProgramText(storedRecord()),
                 samples() + "a.yml|" + samples() + "b.yml|" + samples() + "c.yml");
    }

    void emptyOrMissingSamplesFolderRecordsNothing() {
        // With no samples folder at all, the key is still written, holding an empty value.
        RecordSampleSet();
        QVERIFY(TestStore::contains(Settings::Key::SampleRecord));
        QCOMPARE(TestStore::value(Settings::Key::SampleRecord), QString());
        TestStore::startClean();
        QVERIFY(QDir().mkpath(samples()));
        // An existing but empty folder gives the same empty record.
        RecordSampleSet();
        QVERIFY(TestStore::contains(Settings::Key::SampleRecord));
        QCOMPARE(TestStore::value(Settings::Key::SampleRecord), QString());
    }

    void oddNamesComeBackWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("record mark") << "a|b.yml";
        QTest::newRow("record mark at the end") << "a|";
        QTest::newRow("record mark at the start") << "|a.yml";
        QTest::newRow("two record marks") << "a||b.yml";
        QTest::newRow("line break") << "a\nb.yml";
        QTest::newRow("backslash") << "a\\b.yml";
        QTest::newRow("not latin") << QStringLiteral("\u0416\u00e9\u4e2d\U0001F600.yml");
        QTest::newRow("blanks") << " a b .yml ";
    }
    void oddNamesComeBackWhole() {
        QFETCH(QString, name);
#ifdef Q_OS_WIN
        if (name.contains(u'|') || name.contains(u'\n') || name.contains(u'\\'))
            QSKIP("Windows names cannot hold \"|\" (the record's mark), a line break or \"\\\"");
#endif
        addSample(QStringLiteral("a.yml"));
        addSample(name);
        addSample(QStringLiteral("z.yml"));
        RecordSampleSet();
        loadSamples();
        // Both lists are sorted because only whole names matter here: "a|b.yml" must come back as
        // one entry, not split at the mark into "a" and "b.yml".
        QStringList expected{samples() + "a.yml", samples() + name, samples() + "z.yml"};
        QStringList entries = entryTexts(*list_);
        std::sort(expected.begin(), expected.end());
        std::sort(entries.begin(), entries.end());
        QCOMPARE(entries, expected);
    }

    void recordLongerThanSixteenBitCount() {
        // Some 50000 bytes of paths.
        const QString longName = QString(200, QLatin1Char('n'));
        for (int i = 0; i < 200; ++i)
            addSample(QStringLiteral("%1%2.yml").arg(i, 3, 10, QLatin1Char('0')).arg(longName));
        RecordSampleSet();
        // The stored text must pass 32767, the largest signed 16-bit count, and still load whole.
        QVERIFY(Settings::read(Settings::Key::SampleRecord).size() > 32767);
        loadSamples();
        QCOMPARE(list_->entryCount(), 200);
        // Index 200 names the last of the 200 entries, whose name starts with "199".
        QCOMPARE(FromProgramText(list_->entryText(200)), samples() + "199" + longName + ".yml");
    }

    void loadingTwiceAddsEachSampleOnce() {
        for (const char* name : {"a.yml", "b.yml"})
            addSample(QLatin1String(name));
        RecordSampleSet();
        loadSamples();
        // The second load finds every sample already listed and adds none again.
        loadSamples();
        QCOMPARE(entryTexts(*list_), (QStringList{samples() + "a.yml", samples() + "b.yml"}));
    }

    void listedSampleIsComparedExactly() {
        for (const char* name : {"a.yml", "b.yml", "c.yml"})
            addSample(QLatin1String(name));
        RecordSampleSet();
        // b.yml is listed before the load, so the load does not add it a second time.
        list_->AddInputFile(ToProgramPath(samples() + "b.yml"));
        // C.YML differs from c.yml only in case; the exact comparison keeps both, so c.yml is
        // still added after the entries already listed.
        list_->AddInputFile(ToProgramPath(samples() + "C.YML"));
        loadSamples();
        QCOMPARE(entryTexts(*list_), (QStringList{samples() + "b.yml", samples() + "C.YML",
                                                  samples() + "a.yml", samples() + "c.yml"}));
    }

    void recordIsNotTheFolderNow() {
        for (const char* name : {"a.yml", "b.yml"})
            addSample(QLatin1String(name));
        RecordSampleSet();
        // a.yml is in the record but no longer on disk, so it is not added.
        QVERIFY(QFile::remove(samples() + "a.yml"));
        // late.yml is on disk but not in the record, so it is not added either.
        addSample(QStringLiteral("late.yml"));
        loadSamples();
        QCOMPARE(entryTexts(*list_), QStringList{samples() + "b.yml"});
    }

    // Closing the window while the record is scrambled or unscrambled ends the program there: no
    // half record is stored, nothing is added and nothing is asked.
    void endingProgramLeavesTheRecordAlone() {
        addSample(QStringLiteral("a.yml"));
        // The queued call can only run once events are processed during RecordSampleSet; the key
        // must then be absent, not empty.
        QMetaObject::invokeMethod(
            this, [] { EndApplication(); }, Qt::QueuedConnection);
        RecordSampleSet();
        QVERIFY(!TestStore::contains(Settings::Key::SampleRecord));
        // Clears the ended state so the second half of the case can record and load.
        ResetApplicationEndingForTesting();

        RecordSampleSet();
        QMetaObject::invokeMethod(
            this, [] { EndApplication(); }, Qt::QueuedConnection);
        // Called directly, not through loadSamples, because no question may be asked once the
        // program has ended.
        LoadSampleFiles(form_.get(), *list_);
        ResetApplicationEndingForTesting();
        QCOMPARE(list_->entryCount(), 0);
        QCOMPARE(DialogsForTesting::takeShown().size(), 0);
    }

    void absentRecordAddsNothingButAsks() {
        addSample(QStringLiteral("a.yml"));
        // RecordSampleSet was never called, so there is no record: nothing is added, but the
        // question is still asked once.
        LoadSampleFiles(form_.get(), *list_);
        QCOMPARE(list_->entryCount(), 0);
        const auto shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, DialogsForTesting::Shown::Question);
    }
};

// Runs each private slot as a test, with each _data slot supplying the rows of the test of the
// same name.
QTEST_MAIN(TestSampleFiles)
#include "tst_samplefiles.moc"
