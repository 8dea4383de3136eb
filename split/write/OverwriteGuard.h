#pragma once

#include "PieceFiles.h"
#include "base/SystemFiles.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class PieceWriter;
class SplitInputs;

// Which files the pieces of one run may write over. Never the input being split, nor any file
// the list holds at that moment, nor a piece this run already wrote from a different input file
// (two inputs of one name split into one folder). Pieces left from earlier runs, and the pieces
// of the same file listed twice, are written over.
//
// The checks may run on the piece writer's thread, which must not ask the front end: what they
// need of it (the list and the output choice) is read on the run's thread before a piece starts,
// and read again only after the front end may have changed it, while the writer has no check in
// hand.
class OverwriteGuard final : public PieceCheck {
public:
    OverwriteGuard(const SplitInputs& inputs, PieceWriter& writer)
        : inputs_(inputs), writer_(writer) {}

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
    void mayOverwrite(const QString& piece, const FileIdentity& existing) override;
    // A piece of the current input was started.
    void started(const FileIdentity& piece) override;

private:
    struct Input {
        QString path;
        FileIdentity identity;
    };

    const std::unordered_set<FileIdentity>& listedFiles();

    const SplitInputs& inputs_;
    PieceWriter& writer_;
    bool inputsRead_ = false;
    bool besideInput_ = false;
    QString clashAdvice_;
    QStringList listedTexts_;
    std::optional<std::uint64_t> entryChangesRead_; // the front end's count when the list was read
    std::vector<Input> splitInputs_;                // in the order they were split
    std::unordered_map<FileIdentity, std::size_t> written_; // piece -> index into splitInputs_
    // The identities of the listed files, asked again only when the list's texts change.
    std::unordered_set<FileIdentity> listed_;
    bool listKnown_ = false;
};
