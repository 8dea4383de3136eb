/*
 * Answers the folder scan's questions from the real file system, and keeps each listed folder's
 * matching files so the later add need not list the folder again. subFolders() lists a folder
 * once: it gives back its sub-folder names and link targets and, when a pattern was given, stores
 * the matching files in kept_. files() then takes that stored listing out, or lists the folder
 * itself when nothing is kept. System errors become an Outcome through OutcomeOf.
 */
#include "FolderListing.h"

#include "base/Failure.h"
#include "base/FileAttributes.h"
#include "split/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

// Sorts a system error into the outcomes the scan tells apart: no error is Done, either permission
// code is AccessDenied, a missing path or a path part that is no folder is NotFound, and anything
// else is Failed.
FolderListing::Outcome OutcomeOf(const std::error_code& error) {
    if (!error)
        return FolderListing::Outcome::Done;
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return FolderListing::Outcome::AccessDenied;
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return FolderListing::Outcome::NotFound;
    return FolderListing::Outcome::Failed;
}

} // namespace

FileSystemFolderListing::FileSystemFolderListing(QString filePattern)
    : filePattern_(std::move(filePattern)) {}

FolderListing::Attributes FileSystemFolderListing::attributes(const QString& folder) const {
    Attributes result;
    std::error_code error;
    result.value = FileAttributes(folder, error);
    result.outcome = OutcomeOf(error);
    // The value is stored whatever the error, and the reason only on failure, so Done always comes
    // with an empty reason.
    if (error)
        result.reason = SystemFailureText("read the attributes of", folder, error);
    return result;
}

FolderListing::SubFolders FileSystemFolderListing::subFolders(const QString& folder) const {
    SubFolders result;
    const FolderContents contents = ListFolderContents(folder);
    for (const FolderEntry& entry : contents.entries) {
        // A link to a folder is a sub-folder, as a junction is on Windows.
        if (!entry.isFolder)
            continue;
        result.names.append(entry.name);
        if (entry.isLink)
            result.linkTargets.insert(entry.name,
                                      QFileInfo(folder + entry.name).canonicalFilePath());
    }
    // The outcome is set after the loop, so on a failure the names gathered up to the break still
    // come back with it.
    result.outcome = OutcomeOf(contents.error);
    if (contents.error)
        result.reason = SystemFailureText("list the folder", folder, contents.error);
    // A second subFolders() call for the same folder replaces the kept listing.
    if (!filePattern_.isEmpty())
        kept_.insert(folder, filesOf(contents));
    return result;
}

FolderFiles FileSystemFolderListing::files(const QString& folder) const {
    // take() removes the kept listing, so a second files() call for the same folder lists it
    // afresh.
    const Listing listing =
        kept_.contains(folder) ? kept_.take(folder) : filesOf(ListFolderContents(folder));
    // A folder gone since the scan yields no files instead of throwing.
    if (listing.error && OutcomeOf(listing.error) != Outcome::NotFound)
        throw Failure(SystemFailureText("list the folder", folder, listing.error));
    return listing.files;
}

// Only regular files, and links to them, are files here: a pipe or a device would block or never
// end the run that reads it.
FileSystemFolderListing::Listing
FileSystemFolderListing::filesOf(const FolderContents& contents) const {
    Listing listing;
    listing.error = contents.error;
    for (const FolderEntry& entry : contents.entries) {
        if (entry.isRegularFile && MatchesWildcard(entry.name, filePattern_))
            listing.files.entries.append(entry);
    }
    for (const UndecodableEntry& entry : contents.undecodable) {
        // A name no text carries is matched through its decoded form, but the raw entry is what is
        // kept.
        if (entry.isRegularFile && MatchesWildcard(QFile::decodeName(entry.name), filePattern_))
            listing.files.undecodable.append(entry);
    }
    return listing;
}
