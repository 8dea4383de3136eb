// The settings store: each key's default, immediate writes, exact round trips of awkward texts,
// and the two conversion rules its readers use.

#include "SettingsFixture.h"
#include "base/Failure.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

#include <QTest>

namespace Key = Settings::Key;

namespace {

// Every read takes its default from its key, so a default of the wrong kind cannot be passed: a
// text default that would turn into a Boolean, a number for a text, a constant where the default
// must be worked out at the time of the read.
template <typename... Arguments> constexpr bool readCompiles = requires(Arguments... arguments) {
    Settings::read(arguments...);
};
static_assert(readCompiles<Settings::FixedDefaultKey>);
static_assert(!readCompiles<Settings::FixedDefaultKey, const char*>);
static_assert(!readCompiles<Settings::FixedDefaultKey, QString>);
static_assert(!readCompiles<Settings::FixedDefaultKey, bool>);
static_assert(!readCompiles<Settings::FixedDefaultKey, int>);
static_assert(!readCompiles<Settings::FixedDefaultKey, QString (*)()>);
static_assert(readCompiles<Settings::ComputedDefaultKey, QString (*)()>);
static_assert(!readCompiles<Settings::ComputedDefaultKey>);
static_assert(!readCompiles<Settings::ComputedDefaultKey, const char*>);
static_assert(!readCompiles<Settings::ComputedDefaultKey, QString>);
static_assert(!readCompiles<QString, QString>);
static_assert(!readCompiles<const char*, bool>);

// Keys of both kinds in one column.
const Settings::StoredKey* anyKey(const Settings::StoredKey& key) {
    return &key;
}

int defaultsWorkedOut = 0;

QString countedDefault() {
    ++defaultsWorkedOut;
    return QStringLiteral("/worked/out/");
}

QString defaultThatCannotBeWorkedOut() {
    throw Failure(QStringLiteral("The desktop folder cannot be resolved."));
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { TestStore::startClean(); }

    // The defaults that the readers convert: numbers and Booleans as the store writes them.
    void absentKeysReadAsTheDefaultAndStayAbsent_data() {
        QTest::addColumn<Settings::FixedDefaultKey>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("split frequency") << Key::SplitFrequency << "1";
        QTest::newRow("save to the output folder") << Key::SaveToOutputFolder << "True";
        QTest::newRow("save beside the input") << Key::SaveBesideInput << "False";
        QTest::newRow("x") << Key::XText << "2";
        QTest::newRow("last output folder chosen") << Key::LastOutputFolderChosen << "";
        // One stored record, read two ways: empty at start-up, "False" when loading the samples.
        QTest::newRow("sample record at start-up") << Key::SampleRecord << "";
        QTest::newRow("sample record when loading") << Key::SampleRecordToLoad << "False";
    }
    void absentKeysReadAsTheDefaultAndStayAbsent() {
        QFETCH(Settings::FixedDefaultKey, key);
        QFETCH(QString, expected);
        QCOMPARE(Settings::read(key), expected);
        QVERIFY(!TestStore::contains(key));
        QCOMPARE(TestStore::raw().allKeys(), QStringList());
    }

    void storedValueWinsOverTheDefault() {
        Settings::write(Key::SampleRecord, QStringLiteral("record"));
        QCOMPARE(Settings::read(Key::SampleRecord), QStringLiteral("record"));
        QCOMPARE(Settings::read(Key::SampleRecordToLoad), QStringLiteral("record"));
        Settings::write(Key::SampleRecord, QString());
        QCOMPARE(Settings::read(Key::SampleRecordToLoad), QString());
    }

    // The output folder's default is the desktop folder as it is at the read. It is worked out at
    // every read, so that a desktop folder that cannot be resolved fails the read whether or not
    // a folder is stored.
    void computedDefaultIsWorkedOutAtEachRead() {
        defaultsWorkedOut = 0;
        QCOMPARE(Settings::read(Key::OutputFolder, countedDefault), QStringLiteral("/worked/out/"));
        QVERIFY(!TestStore::contains(Key::OutputFolder));
        Settings::write(Key::OutputFolder, QStringLiteral("/stored/"));
        QCOMPARE(Settings::read(Key::OutputFolder, countedDefault), QStringLiteral("/stored/"));
        QCOMPARE(defaultsWorkedOut, 2);
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 Settings::read(Key::OutputFolder, defaultThatCannotBeWorkedOut));
    }

    void writesAreVisibleAtOnceAndOnDisk() {
        Settings::write(Key::XText, QStringLiteral("7"));
        QCOMPARE(Settings::read(Key::XText), QStringLiteral("7"));
        // Another reader (the next start) sees it too.
        QCOMPARE(TestStore::value(Key::XText), QStringLiteral("7"));
        Settings::write(Key::XText, QString());
        QCOMPARE(Settings::read(Key::XText), QString());
    }

    // Users' stores hold what earlier versions wrote under these keys: a renamed key would lose
    // the user's choices.
    void keysKeepTheirStoredTexts_data() {
        QTest::addColumn<const Settings::StoredKey*>("key");
        QTest::addColumn<QString>("storedAs");
        QTest::newRow("split frequency") << anyKey(Key::SplitFrequency) << "Option";
        QTest::newRow("x") << anyKey(Key::XText) << "Text3";
        QTest::newRow("save to the output folder") << anyKey(Key::SaveToOutputFolder) << "Option3";
        QTest::newRow("save beside the input") << anyKey(Key::SaveBesideInput) << "Option4";
        QTest::newRow("output folder") << anyKey(Key::OutputFolder) << "Output Folder";
        QTest::newRow("last output folder chosen")
            << anyKey(Key::LastOutputFolderChosen) << "LastFolderDot";
        QTest::newRow("last folder added") << anyKey(Key::LastFolderAdded) << "LastFolder";
        QTest::newRow("sample record") << anyKey(Key::SampleRecord) << "Snapshot";
        QTest::newRow("sample record when loading")
            << anyKey(Key::SampleRecordToLoad) << "Snapshot";
    }
    void keysKeepTheirStoredTexts() {
        QFETCH(const Settings::StoredKey*, key);
        QFETCH(QString, storedAs);
        Settings::write(*key, QStringLiteral("1"));
        QCOMPARE(TestStore::value(storedAs), QStringLiteral("1"));
    }

    void textsRoundTripExactly_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("comma") << "/home/a,b/";
        QTest::newRow("blanks around") << "  x  ";
        QTest::newRow("semicolon and equals") << "a;b=c";
        QTest::newRow("at sign first") << "@Variant(x)";
        QTest::newRow("quotes and backslash") << "\"C:\\out\\\"";
        QTest::newRow("non-ASCII") << "/home/zoë/résumé €/";
        QTest::newRow("line break") << "a\r\nb";
        QTest::newRow("bytes of a scrambled record") << QString::fromLatin1("\x01\x7f\xe9\xff");
    }

    void textsRoundTripExactly() {
        QFETCH(QString, value);
        Settings::write(Key::OutputFolder, value);
        QCOMPARE(Settings::read(Key::OutputFolder, [] { return QStringLiteral("default"); }),
                 value);
    }

    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("1") << "1" << 1.0;
        QTest::newRow("2 then letters") << "2abc" << 2.0;
        QTest::newRow("blanks first") << "  2" << 2.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("fraction") << "1.5x" << 1.5;
    }

    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Settings::leadingNumber(text), value);
    }

    void strictBoolean_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("value");
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("false in capitals") << "FALSE" << true << false;
        QTest::newRow("zero") << "0" << true << false;
        QTest::newRow("other number") << "-2.5" << true << true;
        QTest::newRow("word") << "maybe" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("True with trailing letters") << "Truex" << false << false;
    }

    void strictBoolean() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, value);
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(Failure, Settings::strictBoolean(text));
            return;
        }
        QCOMPARE(Settings::strictBoolean(text), value);
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
