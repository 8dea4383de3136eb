#pragma once

#include <QProgressBar>

// ProgressBar1: a progress bar whose text is a status line shown exactly as given. A plain
// progress bar reads its text as a format and would turn the "%p" of a file name such as
// "100%pure.yml" into the percentage.
class Form1ProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    void setStatus(const QString& status) {
        status_ = status;
        update();
    }
    QString text() const override { return status_; }

private:
    QString status_;
};
