/*
 * Writes one piece file at a time: start opens or creates it, write hands over its bytes, and
 * finish closes it and reports any failure the close reveals. On Unix the work goes through a raw
 * descriptor and lstat/fstat checks; elsewhere it goes through a QFile. The open file and path_
 * are shared by all four methods. start must come before write and finish. Every failure closes
 * the file through abandon before it throws, so the next start begins with nothing open.
 */
#include "DiskPieceFiles.h"

#include "base/Failure.h"

#include <QFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

#ifdef Q_OS_UNIX

FileIdentity DiskPieceFiles::start(const QString& path, PieceCheck& check) {
    // Closes whatever a former piece left open, so start can be called again without leaking a
    // descriptor.
    abandon();
    path_ = path;
    const QByteArray name = QFile::encodeName(path);
    // A new file needs no look; an existing name is looked at before anything is emptied.
    int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const bool created = descriptor >= 0;
    if (!created) {
        // Any failure other than "the name exists" ends start before an existing file is touched.
        if (errno != EEXIST)
            throw Failure(SystemFailureText("create", path, errno));
        struct stat status;
        // If lstat fails because the name vanished, nothing is thrown here and the open below
        // reports the cause.
        if (::lstat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
            throw Failure(NotRegularPieceText(path, S_ISLNK(status.st_mode)));
        // The name can change between the look and the open: the open follows no link and waits
        // for no pipe, and what it opened is looked at again.
        descriptor =
            ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            throw Failure(errno == ELOOP ? NotRegularPieceText(path, true)
                                         : SystemFailureText("open", path, errno));
    }
    // Stored before fstat, so abandon closes it on every later failure.
    file_.descriptor = descriptor;
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        abandon();
        throw Failure(SystemFailureText("open", path, error));
    }
    // Taken from the opened descriptor, so it describes the file actually opened and not whatever
    // the name leads to now.
    const FileIdentity identity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
    if (!created) {
        if (!S_ISREG(status.st_mode)) {
            abandon();
            throw Failure(NotRegularPieceText(path, false));
        }
        try {
            // mayOverwrite refuses by throwing; the file is closed and the refusal passes on with
            // the file still unemptied.
            check.mayOverwrite(path, identity);
        } catch (...) {
            abandon();
            throw;
        }
        // Emptied only after the check has passed; a file that was just created is already empty.
        if (::ftruncate(descriptor, 0) != 0) {
            const int error = errno;
            abandon();
            throw Failure(SystemFailureText("empty", path, error));
        }
    }
    return identity;
}

void DiskPieceFiles::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(file_.descriptor, data, size);
        // A write interrupted by a signal before it wrote anything is simply tried again; a short
        // write moves the data pointer on and loops.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes with data left sets no errno, so it is reported as a full
            // device.
            const int error = written == 0 ? ENOSPC : errno;
            abandon();
            throw Failure(SystemFailureText("write", path_, error));
        }
        data += written;
        size -= std::size_t(written);
    }
}

void DiskPieceFiles::finish() {
    const int descriptor = file_.descriptor;
    file_.descriptor = -1;
    // Network file systems and quotas may report a lost write only here. The descriptor is gone
    // whatever close answers, so it is never closed twice.
    if (descriptor >= 0 && ::close(descriptor) != 0)
        throw Failure(SystemFailureText("write", path_, errno));
}

void DiskPieceFiles::abandon() noexcept {
    // The answer of close is ignored; the descriptor is set to -1 so a second call does nothing.
    if (file_.descriptor >= 0)
        ::close(file_.descriptor);
    file_.descriptor = -1;
}

#else

FileIdentity DiskPieceFiles::start(const QString& path, PieceCheck& check) {
    abandon();
    path_ = path;
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        throw Failure(NotRegularPieceText(path, info.isSymLink()));
    if (info.exists()) {
        if (const std::optional<FileIdentity> existing = IdentityOf(path))
            check.mayOverwrite(path, *existing);
    }
    file_.file.setFileName(path);
    // Truncate empties an existing file, and Unbuffered sends each write straight to the file.
    if (!file_.file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Failure(
            QStringLiteral("Cannot create \"%1\": %2").arg(path, file_.file.errorString()));
    // Read again by path after the open; a file whose identity cannot be asked gets the
    // all-default identity.
    return IdentityOf(path).value_or(FileIdentity{});
}

void DiskPieceFiles::write(const char* data, std::size_t size) {
    while (size > 0) {
        const qint64 written = file_.file.write(data, qint64(size));
        if (written <= 0) {
            const QString reason = file_.file.errorString();
            abandon();
            throw Failure(QStringLiteral("Cannot write \"%1\": %2").arg(path_, reason));
        }
        data += written;
        size -= std::size_t(written);
    }
}

void DiskPieceFiles::finish() {
    if (!file_.file.isOpen())
        return;
    const bool flushed = file_.file.flush();
    // The reason is read before close, which could change it.
    const QString reason = file_.file.errorString();
    file_.file.close();
    if (!flushed)
        throw Failure(QStringLiteral("Cannot write \"%1\": %2").arg(path_, reason));
}

void DiskPieceFiles::abandon() noexcept {
    file_.file.close();
}

#endif
