#include "ApplicationEnding.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

bool ending = false;

// The time between two frames of the screen, 60 a second where the screen does not say.
qint64 FrameNanoseconds() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen != nullptr && screen->refreshRate() >= 1 ? screen->refreshRate() : 60;
    return qint64(1e9 / rate);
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
    if (!sinceTurn_.isValid())
        frameNanoseconds_ = FrameNanoseconds();
    else if (sinceTurn_.nsecsElapsed() < frameNanoseconds_)
        return true;
    const bool goesOn = YieldToEventLoop();
    sinceTurn_.start();
    return goesOn;
}

void ResetApplicationEndingForTesting() {
    ending = false;
}
