#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <string>

// Paths between the program's texts and the file system's own encoding.

inline std::filesystem::path NativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    const QByteArray encoded = QFile::encodeName(path);
    return std::filesystem::path(std::string(encoded.constData(), std::size_t(encoded.size())));
#endif
}

// A name as the file system gave it, as text.
inline QString NameFromNative(const std::filesystem::path& name) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(name.wstring());
#else
    const std::string& bytes = name.native();
    return QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
#endif
}
