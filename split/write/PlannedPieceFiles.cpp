/*
 * Plans the pieces of a dry run without creating or writing any file. start() puts each piece
 * through the same overwrite or create checks a written piece would get. A piece that would be
 * created is only recorded in planned_, under its folder's file identity and its loose name, and
 * it gets an identity on PlannedVolume numbered by plannedCount_. Both start() and identityOf()
 * look in that record through plannedAt() before looking at the disk, so a later piece aimed at
 * the same place meets the planned one as an existing file.
 */
#include "PlannedPieceFiles.h"

#include "base/Failure.h"
#include "split/Paths.h"

std::optional<FileIdentity> PlannedPieceFiles::folderOf(const QString& path) const {
    return IdentityOf(ContainingFolder(path));
}

const PlannedPieceFiles::Planned* PlannedPieceFiles::plannedAt(const FileIdentity& folder,
                                                               const QString& path) const {
    // A folder with nothing planned in it has no entry, so the answer is null.
    const auto inFolder = planned_.find(folder);
    if (inFolder == planned_.end())
        return nullptr;
    // Names that LooseFileName() makes equal share one list, and an exact name match in that list
    // wins.
    const auto named = inFolder->second.constFind(LooseFileName(path));
    if (named == inFolder->second.cend())
        return nullptr;
    const QString name = GetFileName(path);
    for (const Planned& planned : *named)
        if (planned.name == name)
            return &planned;
    // Only the letter case or the form of accents differs: one file where the folder ignores it.
    if (folderIgnoresCase(ContainingFolder(path)))
        return &named->front();
    return nullptr;
}

void PlannedPieceFiles::start(const PieceName& name, PieceCheck& check) {
    const QString path = name.text();
    const std::optional<FileIdentity> folder = folderOf(path);
    if (folder) {
        // A piece already planned here is offered to the check as an existing file with its
        // planned identity, so a second input that lands on it is refused or overwritten just as
        // on disk.
        if (const Planned* planned = plannedAt(*folder, path)) {
            check.mayOverwrite(name, FileIdentity{PlannedVolume, planned->index}, *this);
            return;
        }
    }
    std::error_code error;
    // `error` can be set even when the kind is Nothing; that case is checked after the switch.
    const PathLook look = LookAt(path, error);
    switch (look.kind) {
    case PathLook::Kind::Link:
        throw Failure(SystemFailureText("write", path, FileRefusal::Link));
    case PathLook::Kind::Other:
        throw Failure(SystemFailureText("write", path, FileRefusal::NotRegularFile));
    case PathLook::Kind::RegularFile:
        if (!look.writable)
            throw Failure(SystemFailureText("open", path, error));
        check.mayOverwrite(name, look.identity, *this);
        return;
    case PathLook::Kind::Nothing:
        break;
    }
    // Nothing found, but the look itself failed, so the path could not be examined.
    if (error)
        throw Failure(SystemFailureText("create", path, error));
    check.mayCreate(name, *this);
    // A new piece needs a folder that takes new files.
    if (!FolderTakesNewFiles(ContainingFolder(path), error))
        throw Failure(SystemFailureText("create", path, error));
    if (!folder) // it went away between the looks
        throw Failure(SystemFailureText(
            "create", path, std::make_error_code(std::errc::no_such_file_or_directory)));
    // The piece is recorded only once every check above has passed. The first planned piece gets
    // {PlannedVolume, 0}, the next gets {PlannedVolume, 1}.
    planned_[*folder][LooseFileName(path)].push_back({GetFileName(path), plannedCount_++});
}

std::optional<FileIdentity> PlannedPieceFiles::identityOf(const QString& path) const {
    if (const std::optional<FileIdentity> folder = folderOf(path))
        if (const Planned* planned = plannedAt(*folder, path))
            return FileIdentity{PlannedVolume, planned->index};
    // When nothing is planned there, the answer is the identity of whatever stands on disk, or
    // none.
    return IdentityOf(path);
}

bool PlannedPieceFiles::folderIgnoresCase(const QString& folder) const {
    const std::optional<FileIdentity> identity = IdentityOf(folder);
    // A folder without an identity is not cached, so the probe is asked again on each call.
    if (!identity)
        return ignoresCase_(folder);
    const auto known = ignoresCaseByFolder_.find(*identity);
    if (known != ignoresCaseByFolder_.end())
        return known->second;
    // The result is cached by identity, so two texts for one folder probe it only once.
    return ignoresCaseByFolder_[*identity] = ignoresCase_(folder);
}
