#pragma once

#include <QtGlobal>

// What the tests plant on Windows where Linux has symbolic links: junctions and symbolic links,
// made by the system's own calls. Wine makes neither, and a case that needs one says so by name.
// Wine is also told apart, for the few cases whose cost or answer differs there.

#ifdef Q_OS_WIN

#include <QDir>
#include <QString>
#include <cstring>
#include <string>
#include <windows.h>
#include <winioctl.h>

namespace WindowsFiles {

inline std::wstring Wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// Wine's ntdll alone names its version.
inline bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Whether the name now holds a reparse point: Wine answers that it made a symbolic link without
// making one.
inline bool IsReparsePoint(const QString& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A junction at `link` leading to the folder `target`, as the mount-point reparse data holds it;
// false where the file system makes none (the empty folder made for it is removed again).
inline bool MakeJunction(const QString& link, const QString& target) {
    if (!QDir().mkpath(link))
        return false;
    const HANDLE folder =
        CreateFileW(Wide(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        QDir().rmdir(link);
        return false;
    }
    const std::wstring substitute = L"\\??\\" + Wide(QDir(target).absolutePath());
    const std::wstring shown = Wide(QDir(target).absolutePath());
    const WORD substituteBytes = WORD(substitute.size() * sizeof(wchar_t));
    const WORD shownBytes = WORD(shown.size() * sizeof(wchar_t));
    const WORD pathBytes = WORD(substituteBytes + sizeof(wchar_t) + shownBytes + sizeof(wchar_t));
    std::string buffer(8 + 8 + pathBytes, '\0');
    auto put16 = [&](std::size_t at, WORD value) { std::memcpy(&buffer[at], &value, 2); };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(&buffer[0], &tag, 4);
    put16(4, WORD(8 + pathBytes));
    put16(8, 0);
    put16(10, substituteBytes);
    put16(12, WORD(substituteBytes + sizeof(wchar_t)));
    put16(14, shownBytes);
    std::memcpy(&buffer[16], substitute.c_str(), substituteBytes);
    std::memcpy(&buffer[16 + substituteBytes + sizeof(wchar_t)], shown.c_str(), shownBytes);
    DWORD returned = 0;
    const bool made = DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                      DWORD(buffer.size()), nullptr, 0, &returned, nullptr);
    CloseHandle(folder);
    if (!made)
        QDir().rmdir(link);
    return made;
}

// A symbolic link at `link` leading to the file `target`; false where none was made (it needs the
// right to make links, or the developer mode, on Windows itself).
inline bool MakeFileSymbolicLink(const QString& link, const QString& target) {
    CreateSymbolicLinkW(Wide(link).c_str(), Wide(target).c_str(),
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    return IsReparsePoint(link);
}

} // namespace WindowsFiles

#endif
