// The yields of a long operation: the event loop gets its first turn at once and later ones as
// the operation goes on, and an ending program stops the operation.

#include "platform/ApplicationEnding.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

class TestPacedYields : public QObject {
    Q_OBJECT

private:
    // Longer than a frame, which lasts 1/30 s at most.
    static constexpr int WorkMilliseconds = 60;

private Q_SLOTS:
    void cleanup() { ResetApplicationEndingForTesting(); }

    // What was posted before the operation began is handled at its first yield; what comes up
    // while it works is handled at a yield once a frame has passed, not only when it ends.
    void turnsAtTheFirstYieldAndLater() {
        int handled = 0;
        QTimer::singleShot(0, this, [&] { ++handled; });
        PacedYields yields;
        QVERIFY(yields.yield());
        QCOMPARE(handled, 1);

        QTimer::singleShot(0, this, [&] { ++handled; });
        QTest::qSleep(WorkMilliseconds);
        QVERIFY(yields.yield());
        QCOMPARE(handled, 2);
    }

    // Whether a yield would take a turn: the first would, one right after a turn would not, one
    // after a frame's time would, and so would any once the program is ending.
    void tellsWhetherATurnIsDue() {
        PacedYields yields;
        QVERIFY(yields.turnDue());
        for (int turn = 0; turn < 2; ++turn) {
            QElapsedTimer around;
            around.start();
            QVERIFY(yields.yield());
            const bool dueRightAfter = yields.turnDue();
            // No frame is as short as a millisecond; a machine that stalled longer proves nothing.
            if (around.nsecsElapsed() < 1000000)
                QVERIFY(!dueRightAfter);
            QTest::qSleep(WorkMilliseconds);
            QVERIFY(yields.turnDue());
        }
        EndApplication();
        QVERIFY(yields.turnDue());
        QVERIFY(!yields.yield());
    }

    // A close handled at a turn ends the operation there, and every later yield says so without
    // handing out another turn.
    void endingStopsTheOperation() {
        bool handled = false;
        QTimer::singleShot(0, this, [] { EndApplication(); });
        PacedYields yields;
        QVERIFY(!yields.yield());
        QTimer::singleShot(0, this, [&] { handled = true; });
        QTest::qSleep(WorkMilliseconds);
        QVERIFY(!yields.yield());
        QVERIFY(!handled);
    }
};

QTEST_MAIN(TestPacedYields)
#include "tst_pacedyields.moc"
