#include "FolderContents.h"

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

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0 when there is none.
qsizetype Utf8SequenceLength(const unsigned char* bytes, qsizetype available) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    }
    return length;
}

void SortEntries(FolderContents& contents) {
    std::sort(contents.entries.begin(), contents.entries.end(), PrecedesInNameOrder);
    std::sort(contents.undecodable.begin(), contents.undecodable.end(),
              [](const UndecodableEntry& a, const UndecodableEntry& b) { return a.name < b.name; });
}

} // namespace

bool IsDecodableName(const QByteArray& name) {
    const bool plainAscii =
        std::all_of(name.begin(), name.end(), [](char byte) { return (byte & 0x80) == 0; });
    return plainAscii || QFile::encodeName(QFile::decodeName(name)) == name;
}

QString EscapedName(const QByteArray& name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.constData());
    QString escaped;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = Utf8SequenceLength(bytes + i, name.size() - i);
        const QByteArray sequence = name.mid(i, length);
        if (length > 0 && bytes[i] >= 0x20 && bytes[i] != 0x7F && IsDecodableName(sequence)) {
            escaped += QString::fromUtf8(sequence);
            i += length;
        } else {
            escaped += QStringLiteral("\\x") +
                       QString::number(bytes[i], 16).rightJustified(2, u'0').toUpper();
            ++i;
        }
    }
    return escaped;
}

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

// Names are UTF-16 here, which text carries exactly.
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
        contents.entries.append(std::move(entry));
    }
    SortEntries(contents);
    return contents;
}

#endif
