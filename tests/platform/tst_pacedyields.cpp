// The yields of a long operation: the event loop gets its first turn at once and later ones once a
// frame's time has passed, and an ending program stops the operation. The yields read a clock of
// the test's own, which moves only when the test moves it.

#include "platform/ApplicationEnding.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>

namespace {

using Clock = PacedYields::Clock;

Clock::time_point testNow;

Clock::time_point testClock() {
    return testNow;
}

// A frame lasts 1/30 s at most.
constexpr auto LongestFrame = std::chrono::milliseconds(34);

} // namespace

class TestPacedYields : public QObject {
    Q_OBJECT

private:
    static PacedYields yieldsOnTheTestClock() {
        PacedYields yields;
        yields.setClock(testClock);
        return yields;
    }

private Q_SLOTS:
    void init() { testNow = Clock::time_point(std::chrono::hours(1)); }
    void cleanup() { ResetApplicationEndingForTesting(); }

    // What was posted before the operation began is handled at its first yield; what comes up
    // while it works waits while the frame lasts, and is handled at the first yield after it, not
    // only when the operation ends.
    void turnsAtTheFirstYieldAndLater() {
        int handled = 0;
        QTimer::singleShot(0, this, [&] { ++handled; });
        PacedYields yields = yieldsOnTheTestClock();
        QVERIFY(yields.yield());
        QCOMPARE(handled, 1);

        QTimer::singleShot(0, this, [&] { ++handled; });
        QVERIFY(yields.yield());
        QCOMPARE(handled, 1);
        testNow += LongestFrame;
        QVERIFY(yields.yield());
        QCOMPARE(handled, 2);
    }

    // Whether a yield would take a turn: the first would, one right after a turn would not, one
    // after a frame's time would, and so would any once the program is ending.
    void tellsWhetherATurnIsDue() {
        PacedYields yields = yieldsOnTheTestClock();
        QVERIFY(yields.turnDue());
        for (int turn = 0; turn < 2; ++turn) {
            QVERIFY(yields.yield());
            QVERIFY(!yields.turnDue());
            testNow += LongestFrame / 4;
            QVERIFY(!yields.turnDue());
            testNow += LongestFrame;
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
        PacedYields yields = yieldsOnTheTestClock();
        QVERIFY(!yields.yield());
        QTimer::singleShot(0, this, [&] { handled = true; });
        testNow += LongestFrame;
        QVERIFY(!yields.yield());
        QVERIFY(!handled);
    }
};

QTEST_MAIN(TestPacedYields)
#include "tst_pacedyields.moc"
