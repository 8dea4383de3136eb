/*
 * Builds the text of the error box from a report, and the location prefix given to each procedure
 * of the main window.
 */
#include "ErrorReport.h"

QString ErrorReportText(const ErrorReport& report) {
    return report.description + QStringLiteral("\r\nin ") + report.location +
           QStringLiteral(" at line ") + QString::number(report.line) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") +
           QLatin1String(SupportAddress);
}

QString Form1Location(const char* procedure) {
    return QStringLiteral("Brantle2021/08/31.Form1.") + QLatin1String(procedure);
}
