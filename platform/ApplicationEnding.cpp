#include "ApplicationEnding.h"

#include <QCoreApplication>

namespace {
bool ending = false;
}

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

void ResetApplicationEndingForTesting() {
    ending = false;
}
