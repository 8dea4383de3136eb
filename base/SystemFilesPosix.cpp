// The file layer's system calls on Linux and other POSIX systems.

#include "FileAttributes.h"
#include "FolderContents.h"
#include "NameBytes.h"
#include "PathSeparator.h"
#include "SystemFiles.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

int DescriptorOf(std::intptr_t handle) {
    return int(handle);
}

FileIdentity IdentityFrom(const struct stat& status) {
    return {std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
}

// Opens with the flags given, retrying an open that a signal broke off.
int OpenName(const char* name, int flags, mode_t mode = 0) {
    int descriptor;
    do
        descriptor = ::open(name, flags | O_CLOEXEC, mode);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

int OpenName(const QByteArray& name, int flags, mode_t mode = 0) {
    return OpenName(name.constData(), flags, mode);
}

// What an open input or piece must be: a regular file, looked at again after the open in case the
// name changed between the look and the open.
std::error_code CheckRegular(int descriptor) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return LastError();
    if (!S_ISREG(status.st_mode))
        return FileRefusal::NotRegularFile;
    return {};
}

} // namespace

SystemFile SystemFile::openForReading(const QString& path, std::error_code& error) {
    const QByteArray name = QFile::encodeName(path);
    // A pipe would make open() wait for a writer and a device may never end: look before
    // opening, open without waiting, and look again at what was opened in case the name changed
    // between.
    struct stat status;
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = FileRefusal::NotRegularFile;
        return {};
    }
    SystemFile file(OpenName(name, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!file.isOpen()) {
        error = LastError();
        return {};
    }
    error = CheckRegular(DescriptorOf(file.handle_));
    if (error)
        return {};
    return file;
}

NativePath ToNativePath(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return NativePath(name.constData(), std::size_t(name.size()));
}

SystemFile SystemFile::createNew(const QString& path, std::error_code& error) {
    return createNew(QFile::encodeName(path).constData(), error);
}

SystemFile SystemFile::createNew(const char* path, std::error_code& error) {
    SystemFile file(OpenName(path, O_WRONLY | O_CREAT | O_EXCL, 0666));
    if (file.isOpen())
        error.clear();
    else
        error = LastError();
    return file;
}

SystemFile SystemFile::openExistingForWriting(const QString& path, std::error_code& error) {
    return openExistingForWriting(QFile::encodeName(path).constData(), error);
}

SystemFile SystemFile::openExistingForWriting(const char* name, std::error_code& error) {
    struct stat status;
    if (::lstat(name, &status) == 0 && !S_ISREG(status.st_mode)) {
        error = S_ISLNK(status.st_mode) ? FileRefusal::Link : FileRefusal::NotRegularFile;
        return {};
    }
    // The name can change between the look and the open: the open follows no link and waits for
    // no pipe, and what it opened is looked at again.
    SystemFile file(OpenName(name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!file.isOpen()) {
        error = errno == ELOOP ? std::error_code(FileRefusal::Link) : LastError();
        return {};
    }
    error = CheckRegular(DescriptorOf(file.handle_));
    if (error)
        return {};
    return file;
}

FileIdentity SystemFile::identity(std::error_code& error) const {
    struct stat status;
    if (::fstat(DescriptorOf(handle_), &status) != 0) {
        error = LastError();
        return {};
    }
    error.clear();
    return IdentityFrom(status);
}

std::int64_t SystemFile::size(std::error_code& error) const {
    struct stat status;
    if (::fstat(DescriptorOf(handle_), &status) != 0) {
        error = LastError();
        return 0;
    }
    error.clear();
    return std::int64_t(status.st_size);
}

std::size_t SystemFile::read(char* dest, std::size_t capacity, std::error_code& error) {
    ssize_t got;
    do
        got = ::read(DescriptorOf(handle_), dest, capacity);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        error = LastError();
        return 0;
    }
    error.clear();
    return std::size_t(got);
}

bool SystemFile::seek(std::int64_t position, std::error_code& error) {
    if (::lseek(DescriptorOf(handle_), off_t(position), SEEK_SET) < 0) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

bool SystemFile::truncate(std::error_code& error) {
    if (::ftruncate(DescriptorOf(handle_), 0) != 0) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

bool SystemFile::write(const char* data, std::size_t size, std::error_code& error) {
    while (size > 0) {
        const ssize_t written = ::write(DescriptorOf(handle_), data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error =
                written == 0 ? std::make_error_code(std::errc::no_space_on_device) : LastError();
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    error.clear();
    return true;
}

bool SystemFile::close(std::error_code& error) {
    const int descriptor = DescriptorOf(handle_);
    handle_ = Closed;
    // The descriptor is gone whatever close answers, so it is never closed twice.
    if (descriptor >= 0 && ::close(descriptor) != 0) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

void SystemFile::closeQuietly() noexcept {
    if (handle_ != Closed)
        ::close(DescriptorOf(handle_));
    handle_ = Closed;
}

bool RemoveFile(const char* path, std::error_code& error) {
    if (::unlink(path) != 0) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

std::optional<FileIdentity> IdentityOf(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return IdentityFrom(status);
}

PathLook LookAt(const QString& path, std::error_code& error) {
    const QByteArray name = QFile::encodeName(path);
    PathLook look;
    struct stat status;
    if (::lstat(name.constData(), &status) != 0) {
        if (errno == ENOENT)
            error.clear();
        else
            error = LastError();
        return look;
    }
    error.clear();
    if (S_ISLNK(status.st_mode)) {
        look.kind = PathLook::Kind::Link;
    } else if (!S_ISREG(status.st_mode)) {
        look.kind = PathLook::Kind::Other;
    } else {
        look.kind = PathLook::Kind::RegularFile;
        look.identity = IdentityFrom(status);
        look.writable = ::access(name.constData(), W_OK) == 0;
        if (!look.writable)
            error = LastError();
    }
    return look;
}

bool FolderTakesNewFiles(const QString& folder, std::error_code& error) {
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

namespace {

enum class Kind { Folder, RegularFile, Other };

Kind KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISREG(mode))
        return Kind::RegularFile;
    return Kind::Other;
}

} // namespace

// The system's own listing: one call gives many names with their types, where a listing through
// std::filesystem builds and copies a path object for every name.
FolderContents ListFolderEntries(const QString& folder) {
    FolderContents contents;
    DIR* listing = opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr) {
        contents.error = LastError();
        return contents;
    }
    const int descriptor = dirfd(listing);
    for (;;) {
        errno = 0;
        const dirent* found = readdir(listing);
        if (found == nullptr) {
            if (errno != 0)
                contents.error = LastError();
            break;
        }
        const QByteArray name(found->d_name);
        if (name == "." || name == "..")
            continue;

        bool isLink = found->d_type == DT_LNK;
        Kind kind = found->d_type == DT_DIR   ? Kind::Folder
                    : found->d_type == DT_REG ? Kind::RegularFile
                                              : Kind::Other;
        struct stat status;
        if (found->d_type == DT_UNKNOWN &&
            fstatat(descriptor, found->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
            isLink = S_ISLNK(status.st_mode);
            kind = KindOf(status.st_mode);
        }
        if (isLink) {
            // A dangling link leads nowhere: neither a folder nor a file.
            kind = fstatat(descriptor, found->d_name, &status, 0) == 0 ? KindOf(status.st_mode)
                                                                       : Kind::Other;
        }

        if (!IsDecodableName(name)) {
            contents.undecodable.append({name, kind == Kind::Folder, kind == Kind::RegularFile});
            continue;
        }
        FolderEntry entry;
        entry.name = QFile::decodeName(name);
        entry.isLink = isLink;
        entry.isFolder = kind == Kind::Folder;
        entry.isRegularFile = kind == Kind::RegularFile;
        contents.entries.append(std::move(entry));
    }
    closedir(listing);
    return contents;
}

// Linux has no attribute bits of its own: read-only when the owner may not write, hidden when the
// name starts with ".", a directory, archive for a regular file, reparse point for a link.
int SystemFileAttributes(const QString& path, std::error_code& error) {
    // The name decides whether the entry is hidden, so trailing separators must not hide it.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(PathSeparator))
        trimmed.chop(1);
    const QByteArray name = QFile::encodeName(trimmed);

    struct stat own;
    if (::lstat(name.constData(), &own) != 0) {
        error = LastError();
        return 0;
    }
    error.clear();
    int attributes = 0;
    struct stat target = own;
    bool targetExists = true;
    if (S_ISLNK(own.st_mode)) {
        attributes |= FileAttribute::ReparsePoint;
        // A dangling link still has attributes of its own, as it does on Windows.
        targetExists = ::stat(name.constData(), &target) == 0;
    }
    if (targetExists) {
        if (S_ISDIR(target.st_mode))
            attributes |= FileAttribute::Directory;
        else if (S_ISREG(target.st_mode))
            attributes |= FileAttribute::Archive;
        if ((target.st_mode & S_IWUSR) == 0)
            attributes |= FileAttribute::ReadOnly;
    }
    const QString leaf = trimmed.mid(trimmed.lastIndexOf(PathSeparator) + 1);
    if (leaf.startsWith(u'.') && leaf != QLatin1String(".") && leaf != QLatin1String(".."))
        attributes |= FileAttribute::Hidden;
    return attributes;
}

QString WorkingFolder(std::error_code& error) {
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder) {
        error = LastError();
        return QString();
    }
    error.clear();
    return TextKeepingBytes(QByteArray(folder.get()));
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool KeepStandardStreamsApart() {
    bool outputOpen = true;
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (stream == STDOUT_FILENO)
            outputOpen = false;
        // The lowest free number is the stream's own.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened != stream && opened >= 0)
            ::close(opened);
    }
    return outputOpen;
}
