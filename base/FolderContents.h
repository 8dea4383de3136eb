#pragma once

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

struct FolderContents {
    QList<FolderEntry> entries; // in name order
    // Why the listing failed or broke off; the entries found before stay.
    std::error_code error;
};

// The entries of a folder (a trailing separator is allowed), "." and ".." left out. The system's
// own listing order is arbitrary, so entries come in name order: letters compared without regard
// to case, names that differ only in case in a fixed order, so a listing reads the same from run
// to run.
FolderContents ListFolderContents(const QString& folder);
