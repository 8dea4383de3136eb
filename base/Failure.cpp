#include "Failure.h"

#include <cstring>

QString SystemFailureText(const char* operation, const QString& path, int errorNumber) {
    return QStringLiteral("Cannot %1 \"%2\": %3")
        .arg(QLatin1String(operation), path, QString::fromLocal8Bit(std::strerror(errorNumber)));
}
