#pragma once

#include <QFile>
#include <QString>

// Files that are not regular files, for the tests of what the program refuses to read or write.
#ifdef Q_OS_UNIX

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

[[nodiscard]] inline bool makePipe(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

// A Unix socket bound at path; the socket itself is closed, the file stays.
[[nodiscard]] inline bool makeSocketFile(const QString& path) {
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (listening < 0 || std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound =
        ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(listening);
    return bound;
}

#endif
