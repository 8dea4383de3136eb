/*
 * Gives the identity of the file a path leads to, from the device and inode on Unix and from the
 * canonical name elsewhere.
 */
#include "FileIdentity.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QFileInfo>
#endif

std::optional<FileIdentity> IdentityOf(const QString& path) {
    // An empty path never names a file, so it has no identity.
    if (path.isEmpty())
        return std::nullopt;
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
#else
    // Without inode numbers, the file's own full name stands for it.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    // The name is case-folded before hashing, so two names differing only in letter case get one
    // identity.
    return FileIdentity{0, std::uint64_t(qHash(canonical.toCaseFolded()))};
#endif
}
