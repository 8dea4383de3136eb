#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>

// Paths between Qt's texts and the standard library's file system calls, in the file system's own
// encoding, so that names that are not valid text still round-trip.

inline std::filesystem::path NativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray encoded = QFile::encodeName(path);
    return std::filesystem::path(std::string(encoded.constData(), std::size_t(encoded.size())));
#endif
}

// The name of a listed entry, without its folder.
inline QString NameOf(const std::filesystem::directory_entry& entry) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(entry.path().filename().wstring());
#else
    const std::string name = entry.path().filename().native();
    return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
#endif
}
