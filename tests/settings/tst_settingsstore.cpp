// The settings store: caller defaults, immediate writes, exact round trips of awkward texts, and
// the two conversion rules its readers use.

#include "SettingsFixture.h"
#include "base/Failure.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

#include <QTest>

namespace Key = Settings::Key;

class TestSettingsStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { TestStore::startClean(); }

    void absentKeysReadAsTheDefaultAndStayAbsent() {
        QCOMPARE(Settings::read(Key::SplitFrequency, 1), QStringLiteral("1"));
        QCOMPARE(Settings::read(Key::SaveToOutputFolder, true), QStringLiteral("True"));
        QCOMPARE(Settings::read(Key::SaveBesideInput, false), QStringLiteral("False"));
        QCOMPARE(Settings::read(Key::XText, QStringLiteral("2")), QStringLiteral("2"));
        QCOMPARE(Settings::read(Key::LastOutputFolderChosen, QString()), QString());
        QVERIFY(!TestStore::contains(Key::SplitFrequency));
        QVERIFY(!TestStore::contains(Key::XText));
    }

    void writesAreVisibleAtOnceAndOnDisk() {
        Settings::write(Key::XText, QStringLiteral("7"));
        QCOMPARE(Settings::read(Key::XText, QStringLiteral("2")), QStringLiteral("7"));
        // Another reader (the next start) sees it too.
        QCOMPARE(TestStore::value(Key::XText), QStringLiteral("7"));
        Settings::write(Key::XText, QString());
        QCOMPARE(Settings::read(Key::XText, QStringLiteral("2")), QString());
    }

    // Users' stores hold what earlier versions wrote under these keys: a renamed key would lose
    // the user's choices.
    void keysKeepTheirStoredTexts_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("storedAs");
        QTest::newRow("split frequency") << Key::SplitFrequency << "Option";
        QTest::newRow("x") << Key::XText << "Text3";
        QTest::newRow("save to the output folder") << Key::SaveToOutputFolder << "Option3";
        QTest::newRow("save beside the input") << Key::SaveBesideInput << "Option4";
        QTest::newRow("output folder") << Key::OutputFolder << "Output Folder";
        QTest::newRow("last output folder chosen")
            << Key::LastOutputFolderChosen << "LastFolderDot";
        QTest::newRow("last folder added") << Key::LastFolderAdded << "LastFolder";
        QTest::newRow("sample record") << Key::SampleRecord << "Snapshot";
    }
    void keysKeepTheirStoredTexts() {
        QFETCH(QString, key);
        QFETCH(QString, storedAs);
        Settings::write(key, QStringLiteral("1"));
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
        QCOMPARE(Settings::read(Key::OutputFolder, QStringLiteral("default")), value);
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
