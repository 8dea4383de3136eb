#include "FolderContents.h"

#include "NameBytes.h"

#include <QFile>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#else
#include "NativePath.h"

#include <filesystem>
#endif

namespace {

bool IsAsciiLetter(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

// Case-insensitive order as QString::compare gives it, which folds only A to Z among plain ASCII
// characters; the names of nearly every folder are plain ASCII, and sorting them is the listing's
// largest cost after the system's own.
int CompareIgnoringCase(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive);
        if (IsAsciiLetter(x))
            x |= 0x20;
        if (IsAsciiLetter(y))
            y |= 0x20;
        if (x != y)
            return int(x) - int(y);
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool PrecedesInNameOrder(const FolderEntry& a, const FolderEntry& b) {
    const int folded = CompareIgnoringCase(a.name, b.name);
    return folded != 0 ? folded < 0 : a.name < b.name;
}

void SortEntries(FolderContents& contents) {
    std::sort(contents.entries.begin(), contents.entries.end(), PrecedesInNameOrder);
    std::sort(contents.undecodable.begin(), contents.undecodable.end(),
              [](const UndecodableEntry& a, const UndecodableEntry& b) { return a.name < b.name; });
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

enum class Kind { Folder, RegularFile, Other };

Kind KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISREG(mode))
        return Kind::RegularFile;
    return Kind::Other;
}

} // namespace

// The system's own listing: one call gives many names with their types, where a listing through
// std::filesystem builds and copies a path object for every name.
FolderContents ListFolderContents(const QString& folder) {
    FolderContents contents;
    DIR* listing = opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr) {
        contents.error = std::error_code(errno, std::generic_category());
        return contents;
    }
    const int descriptor = dirfd(listing);
    for (;;) {
        errno = 0;
        const dirent* found = readdir(listing);
        if (found == nullptr) {
            if (errno != 0)
                contents.error = std::error_code(errno, std::generic_category());
            break;
        }
        const QByteArray name(found->d_name);
        if (name == "." || name == "..")
            continue;

        bool isLink = found->d_type == DT_LNK;
        Kind kind = found->d_type == DT_DIR   ? Kind::Folder
                    : found->d_type == DT_REG ? Kind::RegularFile
                                              : Kind::Other;
        struct stat status;
        if (found->d_type == DT_UNKNOWN &&
            fstatat(descriptor, found->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
            isLink = S_ISLNK(status.st_mode);
            kind = KindOf(status.st_mode);
        }
        if (isLink) {
            // A dangling link leads nowhere: neither a folder nor a file.
            kind = fstatat(descriptor, found->d_name, &status, 0) == 0 ? KindOf(status.st_mode)
                                                                       : Kind::Other;
        }

        if (!IsDecodableName(name)) {
            contents.undecodable.append({name, kind == Kind::Folder, kind == Kind::RegularFile});
            continue;
        }
        FolderEntry entry;
        entry.name = QFile::decodeName(name);
        entry.isLink = isLink;
        entry.isFolder = kind == Kind::Folder;
        entry.isRegularFile = kind == Kind::RegularFile;
        contents.entries.append(std::move(entry));
    }
    closedir(listing);
    SortEntries(contents);
    return contents;
}

#else

// Names are UTF-16 here, which text carries exactly, but for a surrogate that is not half of a
// pair: such a name is kept apart, by its bytes, as a name that is not UTF-8 is on Linux.
FolderContents ListFolderContents(const QString& folder) {
    namespace fs = std::filesystem;
    FolderContents contents;
    std::error_code& error = contents.error;
    fs::directory_iterator it(NativePath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        FolderEntry entry;
        entry.name = NameFromNative(it->path().filename());
        std::error_code typeError;
        entry.isLink = it->is_symlink(typeError);
        entry.isFolder = it->is_directory(typeError);
        entry.isRegularFile = it->is_regular_file(typeError);
        if (HoldsUnpairedSurrogate(entry.name)) {
            contents.undecodable.append(
                {NameBytesOf(entry.name), entry.isFolder, entry.isRegularFile});
            continue;
        }
        contents.entries.append(std::move(entry));
    }
    SortEntries(contents);
    return contents;
}

#endif
