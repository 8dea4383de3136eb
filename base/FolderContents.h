#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <system_error>

// One entry of a folder, with what the listing itself says about it; a link is followed to tell
// what it leads to.
struct FolderEntry {
    QString name;
    bool isLink = false;
    bool isFolder = false;      // a folder, or a link to one
    bool isRegularFile = false; // a regular file, or a link to one
};

// An entry whose name is no valid text in the file system's encoding (UTF-8 here). As text, each
// bad byte would turn into a replacement character, and the text would name another file or none,
// so such an entry is kept apart, with its bytes.
struct UndecodableEntry {
    QByteArray name;
    bool isFolder = false;
    bool isRegularFile = false;
};

struct FolderContents {
    QList<FolderEntry> entries;          // in name order
    QList<UndecodableEntry> undecodable; // in byte order; never among the entries
    // Why the listing failed or broke off; the entries found before stay.
    std::error_code error;
};

// The entries of a folder (a trailing separator is allowed), "." and ".." left out. The system's
// own listing order is arbitrary, so entries come in name order: letters compared without regard
// to case, names that differ only in case in a fixed order, so a listing reads the same from run
// to run. The listing gives the type of most entries; only links and entries of file systems that
// do not say cost a look of their own.
FolderContents ListFolderContents(const QString& folder);
