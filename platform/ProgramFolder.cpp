#include "ProgramFolder.h"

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
    QString folder = ProgramFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return QDir::toNativeSeparators(folder + relativePath);
}

void SetProgramFolderForTesting(const QString& folder) {
    overriddenFolder() = folder;
}
