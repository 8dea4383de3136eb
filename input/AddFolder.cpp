#include "AddFolder.h"

#include "FolderListing.h"
#include "platform/ApplicationEnding.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "base/FileAttributes.h"
#include "split/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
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
void ScanFolder(const QString& folder, QStringList& folders, QStringList& found,
                const FolderListing& listing, QSet<QString>& followedTargets) {
    const FolderListing::Attributes attributes = listing.attributes(folder);
    if (LosesFolder(attributes.outcome)) {
        folders.removeOne(folder);
        return;
    }
    if (attributes.outcome != FolderListing::Outcome::Done)
        return;
    if (!IsRootFolder(folder) && !IsOrdinaryKind(attributes.value))
        return;

    const FolderListing::SubFolders subFolders = listing.subFolders(folder);
    if (LosesFolder(subFolders.outcome)) {
        folders.removeOne(folder);
        return;
    }
    for (const QString& name : subFolders.names) {
        if (!YieldToEventLoop())
            return;
        if (!IsAcceptableFolderName(name))
            continue;
        const auto link = subFolders.linkTargets.constFind(name);
        if (link != subFolders.linkTargets.constEnd() &&
            LeadsRound(folder, link.value(), followedTargets))
            continue;
        found.append(folder + name + PathSeparator());
    }
}

void ScanLevels(QStringList& folders, bool recurse, const FolderListing& listing, QWidget* owner,
                QSet<QString>& followedTargets) {
    ErrorTrap trap(owner, ScanLocation, QGuiApplication::applicationDisplayName());
    QStringList found;

    // The list loses denied folders on the way, so walk the folders it was given.
    const QStringList given = folders;
    for (const QString& folder : given) {
        if (folder.size() >= MaxPathLength)
            continue;
        if (!YieldToEventLoop())
            return;
        trap.step(100, [&] { ScanFolder(folder, folders, found, listing, followedTargets); });
    }

    if (recurse && !found.isEmpty())
        trap.step(102, [&] { ScanLevels(found, true, listing, owner, followedTargets); });

    for (const QString& folder : found) {
        if (!YieldToEventLoop())
            return;
        // A folder whose kind cannot be told is kept, like any folder the scan cannot judge.
        if (trap.condition(104, [&] {
                if (IsRootFolder(folder))
                    return true;
                const FolderListing::Attributes attributes = listing.attributes(folder);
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

void GetSubDirectories2016(QStringList& folders, bool recurse, const FolderListing& listing,
                           QWidget* owner) {
    QSet<QString> followedTargets;
    ScanLevels(folders, recurse, listing, owner, followedTargets);
}

void GetSubDirectories2016(QStringList& folders, bool recurse, QWidget* owner) {
    GetSubDirectories2016(folders, recurse, FileSystemFolderListing(), owner);
}
