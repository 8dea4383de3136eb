// The settings store: caller defaults, immediate writes, exact round trips of awkward texts, and
// the two conversion rules its readers use.

#include "base/Failure.h"
#include "settings/SettingsStore.h"

#include <QSettings>
#include <QTest>

class TestSettingsStore : public QObject {
    Q_OBJECT

    static bool isStored(const QString& key) {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Harlwick"))
            .contains(QStringLiteral("Velquist/") + key);
    }

private Q_SLOTS:
    void init() {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Harlwick"));
        store.clear();
        store.sync();
    }

    void absentKeysReadAsTheDefaultAndStayAbsent() {
        QCOMPARE(Settings::read(QStringLiteral("Option"), 1), QStringLiteral("1"));
        QCOMPARE(Settings::read(QStringLiteral("Option3"), true), QStringLiteral("True"));
        QCOMPARE(Settings::read(QStringLiteral("Option4"), false), QStringLiteral("False"));
        QCOMPARE(Settings::read(QStringLiteral("Text3"), QStringLiteral("2")), QStringLiteral("2"));
        QCOMPARE(Settings::read(QStringLiteral("LastFolderDot"), QString()), QString());
        QVERIFY(!isStored(QStringLiteral("Option")));
        QVERIFY(!isStored(QStringLiteral("Text3")));
    }

    void writesAreVisibleAtOnceAndOnDisk() {
        Settings::write(QStringLiteral("Text3"), QStringLiteral("7"));
        QCOMPARE(Settings::read(QStringLiteral("Text3"), QStringLiteral("2")), QStringLiteral("7"));
        // Another reader (the next start) sees it too.
        QSettings other(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Harlwick"));
        QCOMPARE(other.value(QStringLiteral("Velquist/Text3")).toString(), QStringLiteral("7"));
        Settings::write(QStringLiteral("Text3"), QString());
        QCOMPARE(Settings::read(QStringLiteral("Text3"), QStringLiteral("2")), QString());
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
        Settings::write(QStringLiteral("Output Folder"), value);
        QCOMPARE(Settings::read(QStringLiteral("Output Folder"), QStringLiteral("default")), value);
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
