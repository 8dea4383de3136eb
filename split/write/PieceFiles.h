#pragma once

#include "base/SystemFiles.h"

#include <QString>
#include <cstddef>

// Decides whether a file that already stands where a piece is to be written may be emptied and
// written over, and learns of the pieces started, which later pieces may have to keep.
class PieceCheck {
public:
    // Throws Failure naming the piece and the reason when the file may not be written over.
    virtual void mayOverwrite(const QString& piece, const FileIdentity& existing) = 0;
    // A piece was started: it stands at its path as this file.
    virtual void started(const FileIdentity& /*piece*/) {}

protected:
    ~PieceCheck() = default;
};

// Where the pieces of a run go: every byte of a piece passes through here. One piece is open at a
// time: start, write as often as needed, finish. Every failure throws Failure naming the piece
// and the reason; after one, the piece is given up with abandon().
class PieceFiles {
public:
    virtual ~PieceFiles() = default;

    // Starts the piece at path anew: it is created, or emptied when it exists as a regular file
    // that `check` lets go. Answers the piece's identity.
    virtual FileIdentity start(const QString& path, PieceCheck& check) = 0;
    virtual void write(const char* data, std::size_t size) = 0;
    // Ends the piece; a failure to store what was written (a failing close) throws.
    virtual void finish() = 0;
    // Ends the piece after a failure, quietly.
    virtual void abandon() noexcept = 0;
};
