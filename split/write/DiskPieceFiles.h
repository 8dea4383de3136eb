#pragma once

#include "PieceFiles.h"
#include "base/SystemFiles.h"

// Pieces as files on disk. A piece never follows a link and never opens anything but a regular
// file, so a link or a pipe planted under a piece's name is refused instead of written through,
// and opening never waits.
class DiskPieceFiles final : public PieceFiles {
public:
    DiskPieceFiles() = default;
    DiskPieceFiles(const DiskPieceFiles&) = delete;
    DiskPieceFiles& operator=(const DiskPieceFiles&) = delete;
    ~DiskPieceFiles() override { abandon(); }

    void start(const PieceName& name, PieceCheck& check) override;
    void write(const char* data, std::size_t size) override;
    void finish() override;
    void abandon() noexcept override;
    // Removes the piece in work; one already given up after a failure is left as it is.
    void discard() noexcept override;

private:
    PieceName name_;
    NativePieceNames names_;
    SystemFile file_;
};
