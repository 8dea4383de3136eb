#include "DesktopFolder.h"

#include "base/Failure.h"
#include "base/PathSeparator.h"

#include <QDir>
#include <QStandardPaths>

QString DesktopFolderPath() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        throw Failure(QStringLiteral("Invalid procedure call or argument: the desktop folder "
                                     "cannot be resolved."));
    return QDir::toNativeSeparators(desktop) + PathSeparator;
}
