#include "ProgramFolder.h"

#include "base/PathSeparator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& overriddenFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder() {
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    // Only an installed program has the data folder beside its own; the build folder has none, so
    // the program found there uses the files the build placed next to it.
    const QString executableFolder = QCoreApplication::applicationDirPath();
    const QString dataFolder = QDir::cleanPath(executableFolder + QLatin1Char('/') +
                                               QLatin1String(VELQUIST_DATA_FROM_PROGRAM));
    return QFileInfo(dataFolder).isDir() ? dataFolder : executableFolder;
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
