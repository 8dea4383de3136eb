#pragma once

#include "Dialogs.h"
#include "base/ErrorReport.h"
#include "base/Failure.h"

#include <QString>
#include <exception>
#include <utility>

class QWidget;

// The location that the error reports of a procedure of the main window name, for example
// "Brantle2021/08/31.Form1.PushButton10_Click".
QString Form1Location(const char* procedure);

// The error handling of the procedures that trap their errors: each numbered statement runs on its
// own; a failure is shown in the error box naming the procedure and the statement's number, and the
// procedure goes on with the next statement. A condition that fails to evaluate counts as true, so
// the statements it guards run.
class ErrorTrap {
public:
    ErrorTrap(QWidget* owner, QString location, QString title = QString())
        : owner_(owner), location_(std::move(location)), title_(std::move(title)) {}

    template <typename Statement> bool step(int line, Statement&& statement) {
        try {
            std::forward<Statement>(statement)();
            return true;
        } catch (const Failure& failure) {
            report(line, failure.description());
        } catch (const std::exception& error) {
            report(line, QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

    template <typename Condition> bool condition(int line, Condition&& test) {
        bool holds = true;
        step(line, [&] { holds = std::forward<Condition>(test)(); });
        return holds;
    }

    void report(int line, const QString& description) const;

private:
    QWidget* owner_;
    QString location_;
    QString title_;
};
