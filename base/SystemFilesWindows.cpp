// The file layer's system calls on Windows, through the wide-character functions: names are UTF-16
// as the system holds them, and long paths work.

#include "FileAttributes.h"
#include "FolderContents.h"
#include "NameBytes.h"
#include "PathSeparator.h"
#include "SystemFiles.h"

#include <QDir>
#include <cstdio>
#include <io.h>
#include <string>
#include <windows.h>

namespace {

// The callers tell a missing file, a name that is not a folder, a denied access and a full disk
// apart by the portable conditions; every other failure keeps the system's own code and text.
std::error_code ErrorOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    default:
        return {int(code), std::system_category()};
    }
}

std::error_code LastError() {
    return ErrorOf(GetLastError());
}

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t Stored(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// The classic limit of a path; a folder's own path must leave room for a file name of 8.3.
constexpr qsizetype ClassicPathLimit = MAX_PATH - 12;

// The path as the wide-character functions take it. Beyond the classic limit the full path goes
// with the "\\?\" prefix, which lifts the limit; such a path is taken literally, so it is made
// full (drive or share, no "." or "..") first, as the system makes any path full. A path that
// will be extended by up to `room` characters takes the prefix as soon as the longest may need it.
std::wstring SystemPath(const QString& path, qsizetype room = 0) {
    const QString native = QDir::toNativeSeparators(path);
    std::wstring wide = native.toStdWString();
    if (native.size() + room < ClassicPathLimit || native.startsWith(QLatin1String("\\\\?\\")) ||
        native.startsWith(QLatin1String("\\\\.\\")))
        return wide;
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return wide;
    full.resize(length);
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsLinkTag(DWORD tag) {
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

// Whether the open file is itself a symbolic link or a junction (opened with
// FILE_FLAG_OPEN_REPARSE_POINT); other reparse points, such as files kept in the cloud, are the
// files they stand for.
bool IsLinkHandle(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
           (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkTag(tag.ReparseTag);
}

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    return {std::uint64_t(info.dwVolumeSerialNumber),
            (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// A handle only for asking about the file; links followed unless told otherwise.
HANDLE OpenForQuery(const std::wstring& name, DWORD flags = 0) {
    return CreateFileW(name.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// What a regular file's handle must show: a file on a disk, not a pipe or a character device
// (CON, NUL, COM1 ... in any folder), nor a folder.
std::error_code CheckRegular(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return FileRefusal::NotRegularFile;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return LastError();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileRefusal::NotRegularFile;
    return {};
}

} // namespace

SystemFile SystemFile::openForReading(const QString& path, std::error_code& error) {
    const std::wstring name = SystemPath(path);
    // A folder cannot be opened as a file; it is refused like any other file that is not regular.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = FileRefusal::NotRegularFile;
        return {};
    }
    // Opening never waits, not even on a pipe; reading a pipe or a device could, so what was
    // opened is looked at before anything is read.
    SystemFile file(Stored(CreateFileW(name.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file.isOpen()) {
        error = LastError();
        return {};
    }
    error = CheckRegular(HandleOf(file.handle_));
    if (error)
        return {};
    return file;
}

NativePath ToNativePath(const QString& path) {
    // Room for a piece's number and extension.
    return SystemPath(path, 32);
}

SystemFile SystemFile::createNew(const QString& path, std::error_code& error) {
    return createNew(SystemPath(path).c_str(), error);
}

SystemFile SystemFile::createNew(const wchar_t* path, std::error_code& error) {
    // CREATE_NEW fails on anything that stands at the name, a dangling link included.
    SystemFile file(Stored(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (file.isOpen())
        error.clear();
    else
        error = LastError();
    return file;
}

SystemFile SystemFile::openExistingForWriting(const QString& path, std::error_code& error) {
    return openExistingForWriting(SystemPath(path).c_str(), error);
}

SystemFile SystemFile::openExistingForWriting(const wchar_t* name, std::error_code& error) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = attributes & FILE_ATTRIBUTE_REPARSE_POINT ? FileRefusal::Link
                                                          : FileRefusal::NotRegularFile;
        return {};
    }
    // The name can change between the look and the open: the open takes a link or junction
    // itself, never what it leads to, and what it opened is looked at again.
    SystemFile file(Stored(CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (!file.isOpen()) {
        error = LastError();
        return {};
    }
    if (IsLinkHandle(HandleOf(file.handle_))) {
        error = FileRefusal::Link;
        return {};
    }
    error = CheckRegular(HandleOf(file.handle_));
    if (error)
        return {};
    return file;
}

FileIdentity SystemFile::identity(std::error_code& error) const {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(HandleOf(handle_), &info)) {
        error = LastError();
        return {};
    }
    error.clear();
    return IdentityFrom(info);
}

std::int64_t SystemFile::size(std::error_code& error) const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(HandleOf(handle_), &size)) {
        error = LastError();
        return 0;
    }
    error.clear();
    return std::int64_t(size.QuadPart);
}

std::size_t SystemFile::read(char* dest, std::size_t capacity, std::error_code& error) {
    constexpr std::size_t LargestRead = 1u << 30;
    DWORD got = 0;
    if (!ReadFile(HandleOf(handle_), dest, DWORD(std::min(capacity, LargestRead)), &got, nullptr)) {
        error = LastError();
        return 0;
    }
    error.clear();
    return std::size_t(got);
}

bool SystemFile::seek(std::int64_t position, std::error_code& error) {
    LARGE_INTEGER to;
    to.QuadPart = position;
    if (!SetFilePointerEx(HandleOf(handle_), to, nullptr, FILE_BEGIN)) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

bool SystemFile::truncate(std::error_code& error) {
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (!SetFilePointerEx(HandleOf(handle_), start, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(HandleOf(handle_))) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

bool SystemFile::write(const char* data, std::size_t size, std::error_code& error) {
    constexpr std::size_t LargestWrite = 1u << 30;
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(HandleOf(handle_), data, DWORD(std::min(size, LargestWrite)), &written,
                       nullptr)) {
            error = LastError();
            return false;
        }
        if (written == 0) {
            error = std::make_error_code(std::errc::no_space_on_device);
            return false;
        }
        data += written;
        size -= written;
    }
    error.clear();
    return true;
}

bool SystemFile::close(std::error_code& error) {
    const HANDLE handle = HandleOf(handle_);
    const bool open = handle_ != Closed;
    handle_ = Closed;
    // The handle is gone whatever CloseHandle answers, so it is never closed twice.
    if (open && !CloseHandle(handle)) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

void SystemFile::closeQuietly() noexcept {
    if (handle_ != Closed)
        CloseHandle(HandleOf(handle_));
    handle_ = Closed;
}

bool RemoveFile(const wchar_t* path, std::error_code& error) {
    // DeleteFileW removes a link itself, never what it leads to.
    if (!DeleteFileW(path)) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

std::optional<FileIdentity> IdentityOf(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const HANDLE handle = OpenForQuery(SystemPath(path));
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return IdentityFrom(info);
}

PathLook LookAt(const QString& path, std::error_code& error) {
    const std::wstring name = SystemPath(path);
    PathLook look;
    const HANDLE handle = OpenForQuery(name, FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) {
        const std::error_code failure = LastError();
        if (failure == std::errc::no_such_file_or_directory)
            error.clear();
        else
            error = failure;
        return look;
    }
    error.clear();
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info);
    if (IsLinkHandle(handle)) {
        look.kind = PathLook::Kind::Link;
    } else if (GetFileType(handle) != FILE_TYPE_DISK || !known ||
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        look.kind = PathLook::Kind::Other;
    } else {
        look.kind = PathLook::Kind::RegularFile;
        look.identity = IdentityFrom(info);
    }
    CloseHandle(handle);
    if (look.kind == PathLook::Kind::RegularFile) {
        // Opening for writing empties nothing, and answers for the attribute and the folder's
        // permissions alike.
        const HANDLE writable = CreateFileW(name.c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        look.writable = writable != INVALID_HANDLE_VALUE;
        if (look.writable)
            CloseHandle(writable);
        else
            error = LastError();
    }
    return look;
}

bool FolderTakesNewFiles(const QString& folder, std::error_code& error) {
    // Windows has no question for this short of making a file; an existing folder that is not
    // read-only is taken to.
    const DWORD attributes = GetFileAttributesW(SystemPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = LastError();
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    error.clear();
    return true;
}

// One call gives each name with its attributes; only a link costs a look of its own, at what it
// leads to.
FolderContents ListFolderEntries(const QString& folder) {
    FolderContents contents;
    QString pattern = QDir::toNativeSeparators(folder);
    // A file is no folder to list: the listing of "file\*" would only say the path is not found.
    const DWORD own = GetFileAttributesW(SystemPath(pattern).c_str());
    if (own != INVALID_FILE_ATTRIBUTES && !(own & FILE_ATTRIBUTE_DIRECTORY)) {
        contents.error = std::make_error_code(std::errc::not_a_directory);
        return contents;
    }
    if (!pattern.endsWith(PathSeparator))
        pattern += PathSeparator;
    const QString prefix = pattern;
    pattern += u'*';
    WIN32_FIND_DATAW found;
    const HANDLE listing =
        FindFirstFileExW(SystemPath(pattern).c_str(), FindExInfoBasic, &found,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // An empty drive root lists nothing at all.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_NO_MORE_FILES)
            contents.error = ErrorOf(code);
        return contents;
    }
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const DWORD attributes = found.dwFileAttributes;
        const bool isLink =
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(found.dwReserved0);
        bool isFolder = attributes & FILE_ATTRIBUTE_DIRECTORY;
        bool isRegularFile = !isFolder;
        if (isLink) {
            // A dangling link leads nowhere: neither a folder nor a file.
            const HANDLE target = OpenForQuery(SystemPath(prefix + name));
            BY_HANDLE_FILE_INFORMATION info;
            const bool leads = target != INVALID_HANDLE_VALUE &&
                               GetFileInformationByHandle(target, &info) &&
                               GetFileType(target) == FILE_TYPE_DISK;
            if (target != INVALID_HANDLE_VALUE)
                CloseHandle(target);
            isFolder = leads && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
            isRegularFile = leads && !isFolder;
        }
        // A name with an unpaired surrogate is no text: kept apart, by its bytes, as a name that
        // is not UTF-8 is on Linux.
        if (HoldsUnpairedSurrogate(name)) {
            contents.undecodable.append({NameBytesOf(name), isFolder, isRegularFile});
            continue;
        }
        FolderEntry entry;
        entry.name = name;
        entry.isLink = isLink;
        entry.isFolder = isFolder;
        entry.isRegularFile = isRegularFile;
        contents.entries.append(std::move(entry));
    } while (FindNextFileW(listing, &found));
    const DWORD ended = GetLastError();
    if (ended != ERROR_NO_MORE_FILES)
        contents.error = ErrorOf(ended);
    FindClose(listing);
    return contents;
}

// The file system's own attribute bits, whole: hidden and read-only are attributes of their own
// here, whatever the name.
int SystemFileAttributes(const QString& path, std::error_code& error) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = LastError();
        return 0;
    }
    error.clear();
    return int(attributes);
}

QString WorkingFolder(std::error_code& error) {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(needed, L'\0');
    const DWORD length = needed == 0 ? 0 : GetCurrentDirectoryW(needed, folder.data());
    if (length == 0 || length >= needed) {
        error = LastError();
        return QString();
    }
    error.clear();
    folder.resize(length);
    return QString::fromStdWString(folder);
}

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

bool KeepStandardStreamsApart() {
    // A closed stream's number is never handed to a file here, whose handles are apart from the
    // streams. Listings are UTF-8, which a console shows as such once told.
    SetConsoleOutputCP(CP_UTF8);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output != nullptr && output != INVALID_HANDLE_VALUE;
}
