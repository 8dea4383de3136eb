#include "ApplicationEnding.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

bool ending = false;

// The time between two frames of the screen: 60 a second where the screen does not say, and at
// most 1/30 s, so that a click or a close never waits longer than that for its turn.
PacedYields::Clock::duration FrameTime() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    return std::chrono::duration_cast<PacedYields::Clock::duration>(
        std::chrono::duration<qreal>(1 / std::max<qreal>(rate, 30)));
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
    if (!lastTurn_)
        frame_ = FrameTime();
    const bool goesOn = YieldToEventLoop();
    lastTurn_ = now_();
    return goesOn;
}

bool PacedYields::turnDue() const {
    // An ending program is told at the next yield.
    return ending || !lastTurn_ || now_() - *lastTurn_ >= frame_;
}

void ResetApplicationEndingForTesting() {
    ending = false;
}
