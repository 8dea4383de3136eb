#pragma once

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

// The real file system. Sub-folders come in name order (the listing order of the system is
// arbitrary here), links to folders included.
class FileSystemFolderListing : public FolderListing {
public:
    Attributes attributes(const QString& folder) const override;
    SubFolders subFolders(const QString& folder) const override;
};
