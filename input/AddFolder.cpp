#include "AddFolder.h"

#include "FolderListing.h"
#include "base/FileAttributes.h"
#include "platform/ApplicationEnding.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "split/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

namespace {

// Also bounds the depth of a scan that a link to an ancestor folder would otherwise make endless.
constexpr qsizetype MaxPathLength = 260;

const QString ScanLocation =
    QStringLiteral("DorrinTitle2021/08/31.AddFolder.GetSubDirectories2016");

bool IsRootFolder(const QString& folder) {
    return QFileInfo(QDir::cleanPath(QDir::fromNativeSeparators(folder))).isRoot();
}

// Hidden system folders are the system's own business; every other combination, a merely hidden
// or merely system folder included, is the user's.
bool IsOrdinaryKind(int attributes) {
    constexpr int HiddenSystemFolder =
        FileAttribute::Hidden | FileAttribute::System | FileAttribute::Directory;
    return attributes != HiddenSystemFolder &&
           attributes != (HiddenSystemFolder | FileAttribute::ReparsePoint);
}

bool LosesFolder(FolderListing::Outcome outcome) {
    return outcome == FolderListing::Outcome::AccessDenied ||
           outcome == FolderListing::Outcome::NotFound;
}

// What one scan keeps between its levels.
struct ScanState {
    const FolderListing& listing;
    QWidget* owner;
    // The real folders that links have led to.
    QSet<QString> followedTargets;
    // Each folder's attributes, asked once: when it is looked into and when it is copied.
    QHash<QString, FolderListing::Attributes> attributes;
    // A scan of thousands of folders yields thousands of times; the event loop gets a turn at the
    // screen's pace.
    PacedYields yields;

    const FolderListing::Attributes& attributesOf(const QString& folder) {
        auto known = attributes.constFind(folder);
        if (known == attributes.constEnd())
            known = attributes.insert(folder, listing.attributes(folder));
        return known.value();
    }
};

// A link that leads back to a folder above it, or to a folder another link already led to, would
// make the scan go round in circles (a system's root holds such links), so it is not followed.
bool LeadsRound(const QString& folder, const QString& target, QSet<QString>& followedTargets) {
    if (target.isEmpty())
        return true;
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString targetFolder = target.endsWith(u'/') ? target : target + u'/';
    if (real == target || (real + u'/').startsWith(targetFolder))
        return true;
    if (followedTargets.contains(target))
        return true;
    followedTargets.insert(target);
    return false;
}

// Lists one folder of the scan: its accepted sub-folders go to found. A folder that denies
// listing or has vanished leaves the list, since its files cannot be listed either.
void ScanFolder(const QString& folder, QStringList& folders, QStringList& found, ScanState& scan) {
    const FolderListing::Attributes attributes = scan.attributesOf(folder);
    if (LosesFolder(attributes.outcome)) {
        folders.removeOne(folder);
        return;
    }
    if (attributes.outcome != FolderListing::Outcome::Done)
        return;
    if (!IsRootFolder(folder) && !IsOrdinaryKind(attributes.value))
        return;

    const FolderListing::SubFolders subFolders = scan.listing.subFolders(folder);
    if (LosesFolder(subFolders.outcome)) {
        folders.removeOne(folder);
        return;
    }
    for (const QString& name : subFolders.names) {
        if (!scan.yields.yield())
            return;
        if (!IsAcceptableFolderName(name))
            continue;
        const auto link = subFolders.linkTargets.constFind(name);
        if (link != subFolders.linkTargets.constEnd() &&
            LeadsRound(folder, link.value(), scan.followedTargets))
            continue;
        found.append(folder + name + PathSeparator);
    }
}

void ScanLevels(QStringList& folders, bool recurse, ScanState& scan) {
    ErrorTrap trap(scan.owner, ScanLocation, QGuiApplication::applicationDisplayName());
    QStringList found;

    // The list loses denied folders on the way, so walk the folders it was given.
    const QStringList given = folders;
    for (const QString& folder : given) {
        if (folder.size() >= MaxPathLength)
            continue;
        if (!scan.yields.yield())
            return;
        trap.step(100, [&] { ScanFolder(folder, folders, found, scan); });
    }

    if (recurse && !found.isEmpty())
        trap.step(102, [&] { ScanLevels(found, true, scan); });

    for (const QString& folder : found) {
        if (!scan.yields.yield())
            return;
        // A folder whose kind cannot be told is kept, like any folder the scan cannot judge.
        if (trap.condition(104, [&] {
                if (IsRootFolder(folder))
                    return true;
                const FolderListing::Attributes& attributes = scan.attributesOf(folder);
                if (attributes.outcome != FolderListing::Outcome::Done)
                    throw Failure(attributes.reason);
                return IsOrdinaryKind(attributes.value);
            }))
            trap.step(106, [&] { folders.append(folder); });
    }
}

} // namespace

QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) {
    return Dialogs::browseForFolder(owner, prompt, initialFolder);
}

bool HasUnsafeCharacters(const QString& name) {
    for (const char32_t code : name.toUcs4()) {
        if (code < 32 || (code >= 127 && code <= 159) || code == U'?')
            return true;
    }
    return false;
}

bool IsAcceptableFolderName(const QString& name) {
    return name.size() < MaxPathLength && name != QLatin1String(".") &&
           name != QLatin1String("..") && !HasUnsafeCharacters(name);
}

void AppendSubFolders(QStringList& folders, bool recurse, const FolderListing& listing,
                      QWidget* owner) {
    ScanState scan{listing, owner, {}, {}, {}};
    ScanLevels(folders, recurse, scan);
}

void AppendSubFolders(QStringList& folders, bool recurse, QWidget* owner) {
    AppendSubFolders(folders, recurse, FileSystemFolderListing(), owner);
}
