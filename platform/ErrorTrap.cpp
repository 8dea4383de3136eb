/*
 * Shows a trapped statement's failure in the error box, and builds the main window's report
 * locations.
 */
#include "ErrorTrap.h"

void ErrorTrap::report(int line, const QString& description) const {
    Dialogs::errorReport(owner_, ErrorReport{description, location_, line}, title_);
}

QString Form1Location(const char* procedure) {
    return QStringLiteral("Brantle2021/08/31.Form1.") + QLatin1String(procedure);
}
