#include "FileAttributes.h"

#include "Failure.h"
#include "NativePath.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace {

[[noreturn]] void ThrowQueryFailure(const QString& path, const QString& reason) {
    throw Failure(QStringLiteral("Cannot read the attributes of %1: %2").arg(path, reason));
}

} // namespace

#ifdef Q_OS_WIN

int FileAttributes(const QString& path) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        ThrowQueryFailure(path, QStringLiteral("error %1").arg(GetLastError()));
    return int(attributes);
}

#else

int FileAttributes(const QString& path) {
    namespace fs = std::filesystem;

    // The name decides whether the entry is hidden, so trailing separators must not hide it.
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const fs::path native = NativePath(trimmed);

    std::error_code error;
    const fs::file_status own = fs::symlink_status(native, error);
    if (own.type() == fs::file_type::not_found)
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (error)
        ThrowQueryFailure(path, QString::fromLocal8Bit(error.message()));

    int attributes = 0;
    fs::file_status target = own;
    if (fs::is_symlink(own)) {
        attributes |= FileAttribute::ReparsePoint;
        // A dangling link still has attributes of its own, as it does on Windows.
        target = fs::status(native, error);
        if (error)
            target = fs::file_status(fs::file_type::not_found);
    }
    if (fs::is_directory(target))
        attributes |= FileAttribute::Directory;
    else if (fs::is_regular_file(target))
        attributes |= FileAttribute::Archive;
    if (fs::exists(target) && (target.permissions() & fs::perms::owner_write) == fs::perms::none)
        attributes |= FileAttribute::ReadOnly;

    const QString name = trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
    if (name.startsWith(u'.') && name != QLatin1String(".") && name != QLatin1String(".."))
        attributes |= FileAttribute::Hidden;
    return attributes;
}

#endif
