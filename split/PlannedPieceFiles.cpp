/*
 * Checks piece paths against the file system and records the new ones without creating any file. A
 * path started before gets the same identity again, on PlannedDevice, so the check can see a
 * second piece of one name; an existing file is checked for being a regular, writable file and
 * handed to check.mayOverwrite with its real identity. A new path needs a folder that takes new
 * files, and is then numbered in the order of first start. On Unix the checks use lstat and
 * access; elsewhere QFileInfo.
 */
#include "PlannedPieceFiles.h"

#include "Paths.h"
#include "base/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

FileIdentity PlannedPieceFiles::start(const QString& path, PieceCheck& check) {
    if (const auto known = planned_.constFind(path); known != planned_.cend()) {
        const FileIdentity identity{PlannedDevice, known.value()};
        // Nothing is on disk for a planned path, so its identity comes only from the map.
        check.mayOverwrite(path, identity);
        return identity;
    }
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // lstat, unlike stat, does not follow a link, so a link is refused as a link instead of being
    // written through.
    if (::lstat(name.constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            throw Failure(NotRegularPieceText(path, S_ISLNK(status.st_mode)));
        // W_OK asks whether the existing file could be opened for writing; errno carries the
        // reason into the failure text.
        if (::access(name.constData(), W_OK) != 0)
            throw Failure(SystemFailureText("open", path, errno));
        const FileIdentity identity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
        check.mayOverwrite(path, identity);
        return identity;
    }
    // Any lstat failure other than a missing file, such as a folder on the path that cannot be
    // searched, fails the creation.
    if (errno != ENOENT)
        throw Failure(SystemFailureText("create", path, errno));
    // A new piece needs a folder that takes new files.
    QString folder = GetFolderPath(path);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    // Adding an entry needs both write and search permission on the folder; a bare name is checked
    // against the current folder.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        throw Failure(SystemFailureText("create", path, errno));
#else
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        throw Failure(NotRegularPieceText(path, info.isSymLink()));
    if (info.exists()) {
        // When the identity cannot be read, a default FileIdentity is handed to the check.
        const FileIdentity identity = IdentityOf(path).value_or(FileIdentity{});
        check.mayOverwrite(path, identity);
        return identity;
    }
#endif
    // The size before the insert numbers the new paths 0, 1, 2 in the order they were first
    // started.
    const std::uint64_t number = std::uint64_t(planned_.size());
    planned_.insert(path, number);
    return FileIdentity{PlannedDevice, number};
}
