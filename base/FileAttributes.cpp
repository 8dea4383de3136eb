#include "FileAttributes.h"

#include "Failure.h"
#include "NativePath.h"
#include "PathSeparator.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

int FileAttributes(const QString& path) {
    std::error_code error;
    const int attributes = FileAttributes(path, error);
    if (error) {
        throw Failure(QStringLiteral("Cannot read the attributes of %1: %2")
                          .arg(path, QString::fromLocal8Bit(error.message())));
    }
    return attributes;
}

#ifdef Q_OS_WIN

int FileAttributes(const QString& path, std::error_code& error) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = std::error_code(int(GetLastError()), std::system_category());
        return 0;
    }
    error.clear();
    return int(attributes);
}

#else

int FileAttributes(const QString& path, std::error_code& error) {
    namespace fs = std::filesystem;

    // The name decides whether the entry is hidden, so trailing separators must not hide it.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(PathSeparator))
        trimmed.chop(1);
    const fs::path native = NativePath(trimmed);

    const fs::file_status own = fs::symlink_status(native, error);
    if (own.type() == fs::file_type::not_found)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error)
        return 0;

    int attributes = 0;
    fs::file_status target = own;
    if (fs::is_symlink(own)) {
        attributes |= FileAttribute::ReparsePoint;
        // A dangling link still has attributes of its own, as it does on Windows.
        std::error_code targetError;
        target = fs::status(native, targetError);
        if (targetError)
            target = fs::file_status(fs::file_type::not_found);
    }
    if (fs::is_directory(target))
        attributes |= FileAttribute::Directory;
    else if (fs::is_regular_file(target))
        attributes |= FileAttribute::Archive;
    if (fs::exists(target) && (target.permissions() & fs::perms::owner_write) == fs::perms::none)
        attributes |= FileAttribute::ReadOnly;

    const QString name = trimmed.mid(trimmed.lastIndexOf(PathSeparator) + 1);
    if (name.startsWith(u'.') && name != QLatin1String(".") && name != QLatin1String(".."))
        attributes |= FileAttribute::Hidden;
    return attributes;
}

#endif
