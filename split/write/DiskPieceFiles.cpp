#include "DiskPieceFiles.h"

#include "base/Failure.h"

void DiskPieceFiles::start(const PieceName& name, PieceCheck& check) {
    abandon();
    name_ = name;
    // A file that is created is new: no link, no listed file and no other piece can stand there,
    // so it needs no look. Only an existing name is looked at before anything is emptied, and a
    // name the check keeps free (a listed file that does not exist yet) is never created.
    check.mayCreate(name, *this);
    std::error_code error;
    const NativeChar* const path = names_.name(name);
    file_ = SystemFile::createNew(path, error);
    if (!error)
        return;
    if (error != std::errc::file_exists)
        throw Failure(SystemFailureText("create", name.text(), error));
    file_ = SystemFile::openExistingForWriting(path, error);
    if (error)
        throw Failure(SystemFailureText(
            error.category() == FileRefusalCategory() ? "write" : "open", name.text(), error));
    const FileIdentity identity = file_.identity(error);
    if (error) {
        abandon();
        throw Failure(SystemFailureText("open", name.text(), error));
    }
    try {
        check.mayOverwrite(name, identity, *this);
    } catch (...) {
        abandon();
        throw;
    }
    if (!file_.truncate(error)) {
        abandon();
        throw Failure(SystemFailureText("empty", name.text(), error));
    }
}

void DiskPieceFiles::write(const char* data, std::size_t size) {
    std::error_code error;
    if (!file_.write(data, size, error)) {
        abandon();
        throw Failure(SystemFailureText("write", name_.text(), error));
    }
}

void DiskPieceFiles::finish() {
    std::error_code error;
    if (file_.isOpen() && !file_.close(error))
        throw Failure(SystemFailureText("write", name_.text(), error));
}

void DiskPieceFiles::abandon() noexcept {
    file_.closeQuietly();
}

void DiskPieceFiles::discard() noexcept {
    if (!file_.isOpen())
        return;
    file_.closeQuietly();
    std::error_code error;
    RemoveFile(names_.name(name_), error);
}
