#pragma once

#include <QString>
#include <system_error>

// File attributes as a whole value, the way the folder scan and the file exclusions compare them.
// On Linux: read-only when the owner may not write, hidden when the name starts with ".", a
// directory, archive for a regular file, reparse point for a symbolic link; system is never set.
namespace FileAttribute {
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Directory = 16;
inline constexpr int Archive = 32;
inline constexpr int ReparsePoint = 1024;
} // namespace FileAttribute

// The attribute value of a file or folder (a trailing separator is allowed). Throws Failure naming
// the path and the system's reason when the path cannot be queried, for example when it does not
// exist.
int FileAttributes(const QString& path);
// The same without throwing: on failure, error says why and the answer is 0.
int FileAttributes(const QString& path, std::error_code& error);
