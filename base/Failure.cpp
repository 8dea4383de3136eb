/*
 * Forms the text for a failed file-layer call, with the system's reason decoded from the local
 * 8-bit encoding.
 */
#include "Failure.h"

QString SystemFailureText(const char* operation, const QString& path,
                          const std::error_code& error) {
    return QStringLiteral("Cannot %1 \"%2\": %3")
        .arg(QLatin1String(operation), path, QString::fromLocal8Bit(error.message()));
}
