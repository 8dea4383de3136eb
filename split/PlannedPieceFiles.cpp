#include "PlannedPieceFiles.h"

#include "Paths.h"
#include "base/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString systemFailure(const char* operation, const QString& path, int error) {
    return QStringLiteral("Cannot %1 \"%2\": %3")
        .arg(QLatin1String(operation), path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

FileIdentity PlannedPieceFiles::start(const QString& path, PieceCheck& check) {
    if (const auto known = planned_.constFind(path); known != planned_.cend()) {
        const FileIdentity identity{PlannedDevice, known.value()};
        check.mayOverwrite(path, identity);
        return identity;
    }
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::lstat(name.constData(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            throw Failure(QStringLiteral("Cannot write \"%1\": it is a symbolic link, which a "
                                         "piece is never written through.")
                              .arg(path));
        if (!S_ISREG(status.st_mode))
            throw Failure(
                QStringLiteral("Cannot write \"%1\": it is not a regular file.").arg(path));
        if (::access(name.constData(), W_OK) != 0)
            throw Failure(systemFailure("open", path, errno));
        const FileIdentity identity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
        check.mayOverwrite(path, identity);
        return identity;
    }
    if (errno != ENOENT)
        throw Failure(systemFailure("create", path, errno));
    // A new piece needs a folder that takes new files.
    QString folder = GetFolderPath(path);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        throw Failure(systemFailure("create", path, errno));
#else
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        throw Failure(QStringLiteral("Cannot write \"%1\": it is not a regular file.").arg(path));
    if (info.exists()) {
        const FileIdentity identity = IdentityOf(path).value_or(FileIdentity{});
        check.mayOverwrite(path, identity);
        return identity;
    }
#endif
    const std::uint64_t number = std::uint64_t(planned_.size());
    planned_.insert(path, number);
    return FileIdentity{PlannedDevice, number};
}
