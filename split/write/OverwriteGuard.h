#pragma once

#include "PieceFiles.h"
#include "base/SystemFiles.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

class PieceWriter;
class SplitInputs;

// Which files the pieces of one run may write over. Never the input being split, nor any file
// the list holds at that moment, nor a piece this run already wrote from a different input file
// (two inputs of one name split into one folder). Pieces left from earlier runs, and the pieces
// of the same file listed twice, are written over.
//
// A piece that is created is new and needs none of this. Only a piece whose name exists is
// looked at, by the identity of the file that stands there. To know the pieces this run wrote,
// the guard keeps claims: for each input and each stem its pieces were named with (folder, name,
// "_split"), the numbers it started. An existing piece is this run's when a claim covers its
// number under the same name, or under a name that leads to the same file: through a link to the
// folder, or in another letter case on a file system that ignores case. Such a name is told by
// asking which file it leads to now.
//
// A piece is never made at a listed path either, whether or not a file stands there yet: it would
// be split later as an input of its own. A listed path that does not exist is told from the
// piece's by the folder's identity and the name in it, letter case ignored where the folder
// ignores it. Only listed names of the form of a piece name ("_split", a number, ".yml") can be
// one, so only those are kept, by the loose name of their stem, and a stem that none has costs
// its pieces nothing.
//
// The checks may run on the piece writer's thread, which must not ask the front end: what they
// need of it (the list and the output choice) is read on the run's thread before a piece starts,
// and read again only after the front end may have changed it, while the writer has no check in
// hand.
class OverwriteGuard final : public PieceCheck {
public:
    OverwriteGuard(const SplitInputs& inputs, PieceWriter& writer);

    // The front end ran its event loop or a dialog, in which the user may have changed the list
    // or the output choice.
    void inputsMayHaveChanged() { inputsRead_ = false; }
    // Whether what the checks need of the front end must be read again before the next piece.
    bool inputsUnread() const { return !inputsRead_; }
    // Reads what the checks need of the front end unless nothing can have changed since. On the
    // run's thread, before it starts a piece, once the writer is drained.
    void readInputs();
    // The input whose pieces follow.
    void beginInput(const QString& path, const FileIdentity& identity);
    void mayOverwrite(const PieceName& piece, const FileIdentity& existing,
                      const PieceFiles& files) override;
    void mayCreate(const PieceName& piece, const PieceFiles& files) override;
    // A piece of the current input was started.
    void started(const PieceName& piece) override;

private:
    struct Input {
        QString path;
        FileIdentity identity;
    };
    // The pieces of one input file under one stem.
    struct Claim {
        QString stem;
        FileIdentity inputIdentity;
        std::size_t input = 0; // the last input of that identity, into splitInputs_
        // The claim made before it whose stem's loose name has the same hash.
        std::size_t earlierOfName = NoClaim;
        // The numbers started, first to last, in order. Nearly every claim holds one run of
        // numbers, kept here; a later run (the same file listed again) goes to `laterNumbers`.
        std::int64_t first = 0;
        std::int64_t last = -1;
        std::vector<std::pair<std::int64_t, std::int64_t>> laterNumbers;

        bool covers(std::int64_t number) const;
        void add(std::int64_t number);
    };
    static constexpr std::size_t NoClaim = std::size_t(-1);

    // A listed path of the form of a piece name: its number, and the entry, into listedTexts_.
    struct ListedPiece {
        std::int64_t number = 0;
        qsizetype entry = 0;
    };

    std::size_t claimFor(const QString& stem);
    const Claim* claimOn(const PieceName& piece, const FileIdentity& existing,
                         const PieceFiles& files) const;
    const std::unordered_set<FileIdentity>& listedFiles();
    // The listed paths that could be pieces of the stem.
    const std::vector<ListedPiece>& listedPiecesOf(const PieceStem& stem);
    static bool samePlace(const QString& listed, const QString& piece, const PieceFiles& files);

    const SplitInputs& inputs_;
    PieceWriter& writer_;
    bool inputsRead_ = false;
    bool besideInput_ = false;
    QString clashAdvice_;
    QStringList listedTexts_;
    std::optional<std::uint64_t> entryChangesRead_; // the front end's count when the list was read
    std::vector<Input> splitInputs_;                // in the order they were split
    std::vector<Claim> claims_;
    // The latest claim by the hash of its stem's loose name (LooseFileName()), the earlier ones
    // chained behind it. A long list makes a claim for every input, and the run's end frees them
    // all between two turns of the front end: by the hash, a claim costs no allocation of its
    // own. A name that only shares the hash is told apart by its text or by its file.
    QHash<std::size_t, std::size_t> latestClaimOfName_;
    // The claim of the last piece started, for its stem and input.
    std::uint64_t lastStem_ = 0;
    std::size_t lastInput_ = 0;
    std::size_t lastClaim_ = 0;
    // The identities of the listed files, asked again only when the list's texts change.
    std::unordered_set<FileIdentity> listed_;
    bool listKnown_ = false;
    // The listed paths of the form of a piece name, by the loose name (LooseFileName()) of their
    // stem; made again only when the list's texts change.
    QHash<QString, std::vector<ListedPiece>> listedPieces_;
    bool listedPiecesKnown_ = false;
    // Those of the last stem asked for, which most pieces share.
    std::uint64_t listedPiecesStem_ = 0;
    const std::vector<ListedPiece>* listedPiecesOfStem_ = nullptr;
};
