#include "PlannedPieceFiles.h"

#include "base/Failure.h"
#include "split/Paths.h"

void PlannedPieceFiles::start(const PieceName& name, PieceCheck& check) {
    const QString path = name.text();
    if (const auto known = planned_.constFind(path); known != planned_.cend()) {
        check.mayOverwrite(name, FileIdentity{PlannedVolume, known.value()}, *this);
        return;
    }
    std::error_code error;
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
    if (error)
        throw Failure(SystemFailureText("create", path, error));
    // A new piece needs a folder that takes new files.
    QString folder = GetFolderPath(path);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    if (!FolderTakesNewFiles(folder, error))
        throw Failure(SystemFailureText("create", path, error));
    planned_.insert(path, std::uint64_t(planned_.size()));
}

std::optional<FileIdentity> PlannedPieceFiles::identityOf(const QString& path) const {
    if (const auto known = planned_.constFind(path); known != planned_.cend())
        return FileIdentity{PlannedVolume, known.value()};
    return IdentityOf(path);
}
