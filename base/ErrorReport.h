#pragma once

#include <QString>

// One error report: what failed, in which procedure, at which numbered step.
struct ErrorReport {
    QString description;
    QString location; // e.g. "Brantle2021/08/31.Form1.PushButton10_Click"
    int line = 0;     // the last numbered step reached: 100, 102, ...
};

// The address that every error report asks the user to send a screenshot to.
inline constexpr char SupportAddress[] = "support@velquist.example";

// Builds the text of the error box: description, CR LF, "in <location> ", "at line <n>", CR CR,
// and the request for a screenshot.
QString ErrorReportText(const ErrorReport& report);
