#pragma once

#include "base/FolderContents.h"

#include <QHash>
#include <QString>
#include <QStringList>

// What the folder scan asks of the file system: a folder's attribute value and the names of its
// sub-folders. Tests put a listing of their own in its place to make folders deny access, which
// the real file system never does to root.
class FolderListing {
public:
    enum class Outcome { Done, AccessDenied, NotFound, Failed };

    struct Attributes {
        int value = 0;
        Outcome outcome = Outcome::Done;
        QString reason; // the system's reason when the query failed
    };
    struct SubFolders {
        QStringList names; // on Failed: the names found before the listing broke off
        // For each name that is a link: the real folder it leads to.
        QHash<QString, QString> linkTargets;
        Outcome outcome = Outcome::Done;
        QString reason;
    };

    virtual ~FolderListing() = default;
    virtual Attributes attributes(const QString& folder) const = 0;
    virtual SubFolders subFolders(const QString& folder) const = 0;
};

// The files of one folder that match a pattern, as its listing gave them.
struct FolderFiles {
    QList<FolderEntry> entries;          // no folders; in name order
    QList<UndecodableEntry> undecodable; // files whose names no text carries
};

// The real file system. Sub-folders come in name order (the listing order of the system is
// arbitrary here), links to folders included.
//
// A folder add lists each folder once: while the scan lists a folder for its sub-folders, the
// listing keeps the folder's files that match the add's pattern, and files() hands them out.
class FileSystemFolderListing : public FolderListing {
public:
    // Without a pattern, no files are kept.
    explicit FileSystemFolderListing(QString filePattern = QString());

    Attributes attributes(const QString& folder) const override;
    SubFolders subFolders(const QString& folder) const override;

    // The files matching the pattern in folder (a path ending with the separator), in name order:
    // those kept when the scan listed it, or else a listing of its own. A folder that does not
    // exist has none; any other failure of its listing throws Failure naming the folder and the
    // system's reason.
    FolderFiles files(const QString& folder) const;

private:
    struct Listing {
        FolderFiles files;
        std::error_code error;
    };
    Listing filesOf(const FolderContents& contents) const;

    QString filePattern_;
    // Filled by subFolders(), emptied by files(): what the scan's listings found, kept for the add.
    mutable QHash<QString, Listing> kept_;
};
