#include "DiskPieceFiles.h"

#include "base/Failure.h"

FileIdentity DiskPieceFiles::start(const QString& path, PieceCheck& check) {
    abandon();
    path_ = path;
    // A new file needs no look; an existing name is looked at before anything is emptied.
    std::error_code error;
    file_ = SystemFile::createNew(path, error);
    const bool created = !error;
    if (error == std::errc::file_exists) {
        file_ = SystemFile::openExistingForWriting(path, error);
        if (error)
            throw Failure(SystemFailureText(
                error.category() == FileRefusalCategory() ? "write" : "open", path, error));
    } else if (error) {
        throw Failure(SystemFailureText("create", path, error));
    }
    const FileIdentity identity = file_.identity(error);
    if (error) {
        abandon();
        throw Failure(SystemFailureText("open", path, error));
    }
    if (!created) {
        try {
            check.mayOverwrite(path, identity);
        } catch (...) {
            abandon();
            throw;
        }
        if (!file_.truncate(error)) {
            abandon();
            throw Failure(SystemFailureText("empty", path, error));
        }
    }
    return identity;
}

void DiskPieceFiles::write(const char* data, std::size_t size) {
    std::error_code error;
    if (!file_.write(data, size, error)) {
        abandon();
        throw Failure(SystemFailureText("write", path_, error));
    }
}

void DiskPieceFiles::finish() {
    std::error_code error;
    if (file_.isOpen() && !file_.close(error))
        throw Failure(SystemFailureText("write", path_, error));
}

void DiskPieceFiles::abandon() noexcept {
    file_.closeQuietly();
}
