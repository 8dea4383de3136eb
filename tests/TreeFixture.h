#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Builds a small folder tree below root: entries ending with "/" are folders, the others files
// (with their folders). Returns false when something could not be made.
inline bool MakeTree(const QString& root, const QStringList& entries) {
    for (const QString& entry : entries) {
        const QString path = root + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        if (!QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/')))))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("name: x\n") < 0)
            return false;
    }
    return true;
}

// Prefixes every entry with root and "/".
inline QStringList Under(const QString& root, const QStringList& entries) {
    QStringList paths;
    for (const QString& entry : entries)
        paths.append(root + QLatin1Char('/') + entry);
    return paths;
}
