#pragma once

#include <QString>
#include <exception>

// A failure that a trapping procedure reports to the user. The description says what failed and
// where (the path, the operation, the system's reason), so the message names the file.
class Failure : public std::exception {
public:
    explicit Failure(QString description) : description_(std::move(description)) {}
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return "Velquist failure"; }

private:
    QString description_;
};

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

// The location prefix of every procedure of the main window.
QString Form1Location(const char* procedure);
