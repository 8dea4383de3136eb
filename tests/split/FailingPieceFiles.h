#pragma once

#include "base/Failure.h"
#include "split/write/DiskPieceFiles.h"

#include <new>

// Pieces on disk that fail on purpose at one step of a chosen piece, the way a full disk, a
// network file system that reports a lost write only when the file is closed, or a failed
// allocation would.
class FailingPieceFiles final : public PieceFiles {
public:
    enum class Failing { Write, Close, Memory };

    FailingPieceFiles(Failing failing, int piece) : failing_(failing), piece_(piece) {}

    void start(const PieceName& name, PieceCheck& check) override {
        ++started_;
        path_ = name.text();
        if (failing_ == Failing::Memory && started_ == piece_)
            throw std::bad_alloc();
        disk_.start(name, check);
    }
    void write(const char* data, std::size_t size) override {
        if (failing_ == Failing::Write && started_ == piece_) {
            disk_.abandon();
            throw Failure(
                QStringLiteral("Cannot write \"%1\": No space left on device").arg(path_));
        }
        disk_.write(data, size);
    }
    void finish() override {
        disk_.finish();
        if (failing_ == Failing::Close && started_ == piece_)
            throw Failure(QStringLiteral("Cannot write \"%1\": Disk quota exceeded").arg(path_));
    }
    void abandon() noexcept override { disk_.abandon(); }
    void discard() noexcept override { disk_.discard(); }

    int started() const { return started_; }

private:
    DiskPieceFiles disk_;
    QString path_;
    Failing failing_;
    int piece_;
    int started_ = 0;
};
