// Numbers typed by the user: what reads as a number, and the x conversion.

#include "base/Failure.h"
#include "base/NumberText.h"

#include <QTest>

class NumberTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Accepted forms: blanks around the number, a sign, a missing digit on either side of the
    // point, and an exponent. Refused forms: a lone sign or point, a comma, hex, an exponent
    // without digits, and a blank inside the number.
    void readsAsNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        for (const char* yes : {"2", " 2 ", "+2", "-2", "2.5", ".5", "5.", "1e3", "1E-2", "\t7"})
            QTest::newRow(yes) << QString(yes) << true;
        for (const char* no : {"", " ", ".", "-", "2a", "1,5", "0x10", "1e", "e3", "2 3", "1 000"})
            QTest::newRow(no) << QString(no) << false;
    }
    void readsAsNumber() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(ReadsAsNumber(text), number);
    }

    void convert_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // 99999: the conversion fails
        QTest::newRow("whole") << "3" << 3;
        // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2.
        QTest::newRow("half to even, down") << "2.5" << 2;
        QTest::newRow("half to even, up") << "3.5" << 4;
        QTest::newRow("negative half") << "-2.5" << -2;
        QTest::newRow("exponent") << "1.5e2" << 150;
        QTest::newRow("top") << "32767" << 32767;
        // The range is checked after rounding. -32768.5 rounds to the even -32768 and is kept,
        // while 32767.5 rounds to 32768 and fails.
        QTest::newRow("bottom") << "-32768.5" << -32768;
        QTest::newRow("over") << "32767.5" << 99999;
        QTest::newRow("under") << "-32769" << 99999;
        QTest::newRow("huge") << "1e400" << 99999;
        // A value too small to reach a half rounds to 0 rather than failing, even where the
        // exponent, or the value itself, is too small for a double. Five hundred nines still
        // overflow despite the exponent of -50.
        QTest::newRow("far smaller exponent than digits")
            << "1000000000e-300000000000000000000" << 0;
        QTest::newRow("too small for a double") << "1e-400" << 0;
        QTest::newRow("too small, negative") << "-0.0001e-400" << 0;
        QTest::newRow("huge despite a negative exponent") << (QString(500, u'9') + "e-50") << 99999;
        QTest::newRow("text") << "two" << 99999;
    }
    void convert() {
        QFETCH(QString, text);
        QFETCH(int, value);
        // A sentinel row expects ConvertToInteger16 to throw Failure instead of returning a value.
        if (value == 99999) {
            QVERIFY_THROWS_EXCEPTION(Failure, ConvertToInteger16(text));
            return;
        }
        QCOMPARE(ConvertToInteger16(text), value);
    }

    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << "2" << 2.0;
        // LeadingNumberValue skips leading blanks and reads the number at the start, stopping
        // where the number ends. Text with no leading number, or empty text, gives 0.
        QTest::newRow("then letters") << " 2abc" << 2.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("fraction") << "1.5x" << 1.5;
        QTest::newRow("empty") << "" << 0.0;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingNumberValue(text), value);
    }
};

QTEST_GUILESS_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
