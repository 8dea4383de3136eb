#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Small file helpers of the tests.

[[nodiscard]] inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes a small sample file whose one record opens with a "firstName" line, creating its folder.
[[nodiscard]] inline bool writeSampleFile(const QString& folder, const QString& name) {
    return QDir().mkpath(folder) && writeFile(folder + name, "firstName: Ada\r\n");
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
