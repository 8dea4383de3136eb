#include "Paths.h"

#include "base/Failure.h"
#include "base/FolderContents.h"
#include "base/SystemFiles.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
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

// The name with its letters in the other case; empty when no letter of it has another case.
QString OtherCase(const QString& name) {
    if (const QString upper = name.toUpper(); upper != name)
        return upper;
    if (const QString lower = name.toLower(); lower != name)
        return lower;
    return QString();
}

// Whether `name` and `other`, two names in one folder, lead to the same file; none when `name`
// leads nowhere, so that it tells nothing.
std::optional<bool> SameFile(const QString& name, const QString& other) {
    const std::optional<FileIdentity> itself = IdentityOf(name);
    if (!itself)
        return std::nullopt;
    const std::optional<FileIdentity> found = IdentityOf(other);
    return found && *found == *itself;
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

QString ContainingFolder(const QString& path) {
    const QString folder = GetFolderPath(path);
    return folder.isEmpty() ? QStringLiteral(".") : folder;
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

bool FolderIgnoresCase(const QString& folder) {
    QString prefix = folder.isEmpty() ? QStringLiteral(".") : folder;
    if (!prefix.endsWith(Separator))
        prefix += Separator;
    // A link in the folder is passed over: two links of one target are two names in any folder.
    for (const FolderEntry& entry : ListFolderEntries(prefix).entries) {
        const QString other = OtherCase(entry.name);
        if (entry.isLink || other.isEmpty())
            continue;
        if (const std::optional<bool> same = SameFile(prefix + entry.name, prefix + other))
            return *same;
    }
    // The folder's own name is looked up in its parent, which is on the same volume unless the
    // folder is where one is mounted.
    QString trimmed = prefix;
    while (trimmed.size() > 1 && trimmed.endsWith(Separator))
        trimmed.chop(1);
    const QString leaf = GetFileName(trimmed);
    const QString other = OtherCase(leaf);
    if (!other.isEmpty()) {
        if (const std::optional<bool> same = SameFile(trimmed, GetFolderPath(trimmed) + other))
            return *same;
    }
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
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
