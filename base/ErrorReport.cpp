/*
 * Joins the report's description, location and step number with the request for a screenshot into
 * one message.
 */
#include "ErrorReport.h"

QString ErrorReportText(const ErrorReport& report) {
    return report.description + QStringLiteral("\r\nin ") + report.location +
           QStringLiteral(" at line ") + QString::number(report.line) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") +
           QLatin1String(SupportAddress);
}
