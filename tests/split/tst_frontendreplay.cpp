// The replay of a run's calls to its front end: each call is made once the piece writer has
// carried out the commands given before it, in the order the run made them.

#include "split/FrontEndReplay.h"

#include <QStringList>
#include <QTest>

namespace {

// The calls as the front end sees them, one line each.
class RecordingFrontEnd final : public FrontEndCalls {
public:
    QStringList calls;
    bool goesOn = true;

    void showPercent(int percent) override { calls.append(QStringLiteral("%1%").arg(percent)); }
    bool takeTurn() override {
        calls.append(QStringLiteral("turn"));
        return goesOn;
    }
    void yieldBetweenTurns() override { calls.append(QStringLiteral("between")); }
    void pieceFinished(const QString& path, std::int64_t bytes) override {
        calls.append(QStringLiteral("%1 %2").arg(path).arg(bytes));
    }
};

} // namespace

class FrontEndReplayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A run that cut two pieces while the writer was behind: nothing is shown before the
    // commands in front of it are carried out, then everything in order, each call once.
    void callsWaitForTheCommandsBeforeThem() {
        RecordingFrontEnd front;
        FrontEndReplay replay(front);
        replay.showPercent(10, 0);
        replay.yieldBetweenTurns(0);
        replay.pieceFinished("a_split1.yml", 20, 4);
        replay.showPercent(40, 4);
        replay.takeTurn(4);
        replay.pieceFinished("a_split2.yml", 7, 9);

        QVERIFY(replay.replay(0));
        QCOMPARE(front.calls, (QStringList{"10%", "between"}));
        QVERIFY(replay.replay(3));
        QCOMPARE(front.calls.size(), 2);
        QVERIFY(replay.replay(8));
        QCOMPARE(front.calls, (QStringList{"10%", "between", "a_split1.yml 20", "40%", "turn"}));
        QVERIFY(replay.replay(9));
        QCOMPARE(front.calls.last(), "a_split2.yml 7");
        QVERIFY(replay.empty());
        QVERIFY(replay.replay(9));
        QCOMPARE(front.calls.size(), 6);
    }

    // A front end that goes away during a turn hears nothing after it.
    void aTurnThatEndsTheRunDropsWhatFollows() {
        RecordingFrontEnd front;
        front.goesOn = false;
        FrontEndReplay replay(front);
        replay.takeTurn(0);
        replay.pieceFinished("a_split1.yml", 5, 0);
        QVERIFY(!replay.replay(1));
        QCOMPARE(front.calls, QStringList{"turn"});
        QVERIFY(replay.empty());
    }

    // After a failed command nothing kept is shown: the file's failure is what the user hears.
    void droppedCallsAreNeverMade() {
        RecordingFrontEnd front;
        FrontEndReplay replay(front);
        replay.showPercent(50, 2);
        replay.pieceFinished("a_split3.yml", 9, 2);
        replay.drop();
        QVERIFY(replay.replay(100));
        QVERIFY(front.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FrontEndReplayTest)
#include "tst_frontendreplay.moc"
