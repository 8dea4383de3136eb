#pragma once

#include <QWidget>

// The main window's pointer marks a long operation: the split run and the folder add show the wait
// cursor on the window for their whole duration. Removal and clearing of list entries, and the
// hover handlers, test it.
inline bool IsBusy(const QWidget* window) {
    return window->testAttribute(Qt::WA_SetCursor) && window->cursor().shape() == Qt::WaitCursor;
}

// The split run sets the busy pointer at every file; setting it again changes nothing and costs
// nothing.
inline void SetBusyPointer(QWidget* window, bool busy) {
    if (!busy)
        window->unsetCursor();
    else if (!IsBusy(window))
        window->setCursor(Qt::WaitCursor);
}
