// The error box's text, byte for byte: it is what users photograph and send in.

#include "base/ErrorReport.h"

#include <QTest>

// Each row fixes the whole message for one description, location and line. The description's line
// ends in CR LF, and the location's line ends in two bare CRs before the closing request; any
// change to these endings fails the row.
class TestErrorReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void text_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("run")
            << "File not found: /data/people.yml"
            << "Brantle2021/08/31.Form1.PushButton10_Click" << 132
            << QByteArray("File not found: /data/people.yml\r\n"
                          "in Brantle2021/08/31.Form1.PushButton10_Click at line 132\r\r"
                          "Please email screenshot of this message to support@velquist.example");
        // An empty description still leaves its CR LF, so the text opens with a line break.
        QTest::newRow("start-up, empty description")
            << ""
            << "Brantle2021/08/31.Form1.Form_Load" << 100
            << QByteArray("\r\nin Brantle2021/08/31.Form1.Form_Load at line 100\r\r"
                          "Please email screenshot of this message to support@velquist.example");
    }

    void text() {
        QFETCH(QString, description);
        QFETCH(QString, location);
        QFETCH(int, line);
        QFETCH(QByteArray, expected);
        const ErrorReport report{description, location, line};
        // The text is compared as UTF-8 bytes, so a failing row shows both byte arrays.
        QCOMPARE(ErrorReportText(report).toUtf8(), expected);
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
