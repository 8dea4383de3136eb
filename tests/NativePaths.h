#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// Tests write paths with "/", as Qt gives them. The program takes and shows paths with the
// platform's separator, "\" on Windows, as a user there reads them. These turn a test's path into
// the program's and the program's texts back into the test's form, so one test reads the same on
// both platforms; on Linux both leave the text as it is.

inline QString ToProgramPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

inline QString FromProgramText(const QString& text) {
    return QDir::fromNativeSeparators(text);
}

inline QStringList FromProgramTexts(const QStringList& texts) {
    QStringList converted;
    for (const QString& text : texts)
        converted.append(FromProgramText(text));
    return converted;
}

// A full path of the tests' form, written from the root as on Linux ("/data/a.yml"); on Windows
// the same path on drive C:, since a path from the root alone is no full path there.
inline QString FromRoot(const QString& path) {
#ifdef Q_OS_WIN
    return QStringLiteral("C:") + path;
#else
    return path;
#endif
}
