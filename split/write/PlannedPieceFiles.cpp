#include "PlannedPieceFiles.h"

#include "base/Failure.h"
#include "split/Paths.h"

FileIdentity PlannedPieceFiles::start(const QString& path, PieceCheck& check) {
    if (const auto known = planned_.constFind(path); known != planned_.cend()) {
        const FileIdentity identity{PlannedVolume, known.value()};
        check.mayOverwrite(path, identity);
        return identity;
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
        check.mayOverwrite(path, look.identity);
        return look.identity;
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
    const std::uint64_t number = std::uint64_t(planned_.size());
    planned_.insert(path, number);
    return FileIdentity{PlannedVolume, number};
}
