#include "ApplicationEnding.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

bool ending = false;

// The time between two frames of the screen: 60 a second where the screen does not say, and at
// most 1/30 s, so that a click or a close never waits longer than that for its turn.
qint64 FrameNanoseconds() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    return qint64(1e9 / std::max<qreal>(rate, 30));
}

} // namespace

void EndApplication() {
    ending = true;
    QCoreApplication::quit();
}

bool ApplicationIsEnding() {
    return ending;
}

bool YieldToEventLoop() {
    if (!ending)
        QCoreApplication::processEvents();
    return !ending;
}

bool PacedYields::yield() {
    if (ending)
        return false;
    if (!turnDue())
        return true;
    if (!sinceTurn_.isValid())
        frameNanoseconds_ = FrameNanoseconds();
    const bool goesOn = YieldToEventLoop();
    sinceTurn_.start();
    return goesOn;
}

bool PacedYields::turnDue() const {
    // An ending program is told at the next yield.
    return ending || !sinceTurn_.isValid() || sinceTurn_.nsecsElapsed() >= frameNanoseconds_;
}

void ResetApplicationEndingForTesting() {
    ending = false;
}
