#include "ProgramFolder.h"

#include "base/PathSeparator.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overriddenFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder() {
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return QCoreApplication::applicationDirPath();
}

QString BesideProgram(const QString& relativePath) {
    QString folder = QDir::toNativeSeparators(ProgramFolder());
    if (!folder.endsWith(PathSeparator))
        folder += PathSeparator;
    return folder + QDir::toNativeSeparators(relativePath);
}

void SetProgramFolderForTesting(const QString& folder) {
    overriddenFolder() = folder;
}
