#pragma once

#include <QProgressBar>

// ProgressBar1: a progress bar whose text is a status line shown exactly as given. A plain
// progress bar reads its text as a format and would turn the "%p" of a file name such as
// "100%pure.yml" into the percentage.
class Form1ProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    // The status is also what screen readers read as the bar's description, and setting a new
    // one tells them, so "Processing: " and the file name are announced as the run goes on.
    void setStatus(const QString& status) {
        status_ = status;
        setAccessibleDescription(status);
        update();
    }
    // Sets the value at once and paints it with the window's next repaint, like the status; a
    // plain setValue paints on the spot whenever the shown value changes.
    void setValueLater(int value) {
        if (value == this->value())
            return;
        setUpdatesEnabled(false);
        setValue(value);
        setUpdatesEnabled(true); // marks the bar for the next repaint
    }
    QString text() const override { return status_; }

private:
    QString status_;
};
