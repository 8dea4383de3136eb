#include "Paths.h"

#include "base/Failure.h"
#include "base/FolderContents.h"
#include "base/NativePath.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr QChar Separator = PathSeparator;

// Replaces every non-overlapping pair of separators by one, scanning from the left, so a run of
// three becomes two.
QString CollapseSeparatorPairs(QStringView text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text[i]);
        if (text[i] == Separator && i + 1 < text.size() && text[i + 1] == Separator)
            ++i;
    }
    return result;
}

bool MatchesFrom(QStringView name, QStringView pattern) {
    // Iterative matcher with one backtrack point for the last "*": linear enough for file names
    // and immune to the blow-up of a recursive one on patterns like "*a*a*a*".
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

QString WithPlatformSeparators(const QString& path) {
#ifdef Q_OS_WIN
    QString native = path;
    return native.replace(u'/', Separator);
#else
    return path;
#endif
}

QString GetFileName(const QString& path) {
    return path.mid(path.lastIndexOf(Separator) + 1);
}

QString GetFolderPath(const QString& path) {
    return path.left(path.lastIndexOf(Separator) + 1);
}

QString RemoveExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 1 ? name.left(dot) : name;
}

QString CollapseDoubledSeparators(const QString& path) {
    if (!path.startsWith(Separator))
        return CollapseSeparatorPairs(path);
    qsizetype rest = 1;
    while (rest < path.size() && path[rest] == Separator)
        ++rest;
#ifdef Q_OS_WIN
    // A leading run is the network-path form.
    const QString lead(2, Separator);
#else
    // There is no network-path form here: a leading run is just the root.
    const QString lead(1, Separator);
#endif
    return lead + CollapseSeparatorPairs(QStringView(path).mid(rest));
}

bool IsExistingFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool PathExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool IsExistingFile(const QString& path) {
    // Only a regular file, or a link to one: pipes, sockets and devices are never listed, since
    // reading one could wait for ever or never end.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool MatchesWildcard(const QString& name, const QString& pattern) {
    if (pattern == QLatin1String("*.*"))
        return true;
    return MatchesFrom(name, pattern);
}

QStringList ListFolderFiles(const QString& folder, const QString& pattern) {
    return ListFolderFiles(folder, pattern, ListFolderContents);
}

QStringList ListFolderFiles(const QString& folder, const QString& pattern,
                            FolderLister listFolder) {
    QString prefix = folder;
    if (!prefix.endsWith(Separator))
        prefix += Separator;

    const FolderContents contents = listFolder(prefix);
    if (contents.error == std::errc::no_such_file_or_directory ||
        contents.error == std::errc::not_a_directory)
        return {};
    if (contents.error) {
        throw Failure(SystemFailureText("list the folder", prefix, contents.error));
    }
    QStringList names;
    for (const FolderEntry& entry : contents.entries) {
        if (MatchesWildcard(entry.name, pattern) && IsExistingFile(prefix + entry.name))
            names.append(entry.name);
    }
    return names;
}
