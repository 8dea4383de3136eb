#pragma once

#include "base/SystemFiles.h"
#include "split/Paths.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What the names of the pieces of one input in one folder start with: the folder, the input's
// name without its extension, and "_split". It is made once, as text and in the system's own
// form, and every piece name is this stem, a number and ".yml".
struct PieceStem {
    QString text;
    NativePath native;
    std::uint64_t serial; // no two stems of the program have the same

    explicit PieceStem(const QString& stemText);
};

// The name of one piece: a stem and a number.
class PieceName {
public:
    PieceName() = default;
    PieceName(const PieceStem& stem, std::int64_t number) : stem_(&stem), number_(number) {}

    const PieceStem& stem() const { return *stem_; }
    std::int64_t number() const { return number_; }
    // The full name, for what the user is told.
    QString text() const { return text(stem_->text, number_); }
    static QString text(const QString& stem, std::int64_t number);

private:
    const PieceStem* stem_ = nullptr;
    std::int64_t number_ = 0;
};

// Makes piece names in the system's form for the system calls: the stem is copied once, and the
// number of the next piece, most often one more than the last, is counted up in place.
class NativePieceNames {
public:
    const NativeChar* name(const PieceName& piece);

private:
    std::vector<NativeChar> buffer_; // the stem, the number, ".yml" and room for more digits
    std::uint64_t stem_ = 0;         // the serial of the stem in the buffer
    std::size_t stemLength_ = 0;
    std::int64_t number_ = -1; // the number in the buffer
    std::size_t digits_ = 0;
};

// A file name as a file system that ignores letter case and the form of accents sees it: the
// name after the last separator of `path`, composed and case-folded. Two names that differ here
// are always two files; two that agree are one file in a folder that ignores case.
QString LooseFileName(const QString& path);

class PieceFiles;

// Decides whether a file that already stands where a piece is to be written may be emptied and
// written over, and learns of the pieces started, which later pieces may have to keep.
class PieceCheck {
public:
    // Throws Failure naming the piece and the reason when the file may not be written over.
    // `files` tells which file another name leads to, as the pieces see the file system.
    virtual void mayOverwrite(const PieceName& piece, const FileIdentity& existing,
                              const PieceFiles& files) = 0;
    // The same for a name where nothing stands: throws Failure when the name must stay free even
    // so (a file listed to be split, which is to be read later, not made now).
    virtual void mayCreate(const PieceName& /*piece*/, const PieceFiles& /*files*/) {}
    // A piece was started: it stands at its name.
    virtual void started(const PieceName& /*piece*/) {}

protected:
    ~PieceCheck() = default;
};

// Where the pieces of a run go: every byte of a piece passes through here. One piece is open at a
// time: start, write as often as needed, finish. Every failure throws Failure naming the piece
// and the reason; after one, the piece is given up with abandon().
class PieceFiles {
public:
    virtual ~PieceFiles() = default;

    // Starts the piece anew: it is created, or emptied when it exists as a regular file that
    // `check` lets go. A file that is created is new, so it needs no look.
    virtual void start(const PieceName& name, PieceCheck& check) = 0;
    virtual void write(const char* data, std::size_t size) = 0;
    // Ends the piece; a failure to store what was written (a failing close) throws.
    virtual void finish() = 0;
    // Ends the piece after a failure, quietly.
    virtual void abandon() noexcept = 0;
    // Ends the piece and removes it, quietly: it was cut short, and what is left of it must not
    // pass for a whole piece.
    virtual void discard() noexcept = 0;
    // The file a path leads to, links followed; none when nothing stands there.
    virtual std::optional<FileIdentity> identityOf(const QString& path) const {
        return IdentityOf(path);
    }
    // Whether the folder finds a name in any letter case (see FolderIgnoresCase()).
    virtual bool folderIgnoresCase(const QString& folder) const {
        return FolderIgnoresCase(folder);
    }
};
