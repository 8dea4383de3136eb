#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Small file helpers of the tests.

[[nodiscard]] inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes a small sample file whose one record opens with a "firstName" line, creating its folder.
[[nodiscard]] inline bool writeSampleFile(const QString& folder, const QString& name) {
    return QDir().mkpath(folder) && writeFile(folder + name, "firstName: Ada\r\n");
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

#ifdef Q_OS_UNIX

// Files and folders whose names are given as bytes, such as names that are not valid UTF-8. Qt
// cannot remove those (it sees them through look-alike names), so they are removed here, newest
// first, when the object goes.
class BytesNamedEntries {
public:
    BytesNamedEntries() = default;
    BytesNamedEntries(const BytesNamedEntries&) = delete;
    BytesNamedEntries& operator=(const BytesNamedEntries&) = delete;
    ~BytesNamedEntries() {
        for (auto it = made_.crbegin(); it != made_.crend(); ++it)
            ::remove(it->constData());
    }

    // folder as text, name as bytes; a name ending with "/" makes a folder.
    [[nodiscard]] bool make(const QString& folder, const QByteArray& name) {
        QByteArray path = QFile::encodeName(folder) + '/' + name;
        bool made = false;
        if (path.endsWith('/')) {
            path.chop(1);
            made = ::mkdir(path.constData(), 0755) == 0;
        } else {
            const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            made = descriptor >= 0 && ::write(descriptor, "firstName: x\n", 13) == 13 &&
                   ::close(descriptor) == 0;
        }
        if (made)
            made_.append(path);
        return made;
    }

private:
    QList<QByteArray> made_;
};

#endif
