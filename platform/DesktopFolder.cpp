#include "DesktopFolder.h"

#include "base/Failure.h"
#include "base/PathSeparator.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DesktopFolderPath() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        throw Failure(QStringLiteral("Invalid procedure call or argument: the desktop folder "
                                     "cannot be resolved."));
#ifdef Q_OS_WIN
    // Every Windows user has a Desktop; its path is the answer, as the shell gives it.
    QString folder = QDir::toNativeSeparators(desktop);
#else
    // Many Linux machines have no desktop folder; pieces written to the home folder instead are
    // found just as easily, and a new user's first run does not stop at a missing folder.
    QString folder =
        QDir::toNativeSeparators(QFileInfo(desktop).isDir() ? desktop : QDir::homePath());
#endif
    if (!folder.endsWith(PathSeparator))
        folder += PathSeparator;
    return folder;
}
