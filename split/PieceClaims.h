#pragma once

#include "FileIdentity.h"
#include "PieceFiles.h"

#include <QString>
#include <QStringList>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SplitInputs;

// Which files the pieces of one run may write over. Never the input being split, nor any file
// the list holds at that moment, nor a piece this run already wrote from a different input file
// (two inputs of one name split into one folder). Pieces left from earlier runs, and the pieces
// of the same file listed twice, are written over.
class PieceClaims final : public PieceCheck {
public:
    explicit PieceClaims(const SplitInputs& inputs) : inputs_(inputs) {}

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
    std::vector<Input> splitInputs_;                        // in the order they were split
    std::unordered_map<FileIdentity, std::size_t> written_; // piece -> index into splitInputs_
    // The identities of the listed files, asked again only when the list's texts change.
    QStringList listedTexts_;
    std::unordered_set<FileIdentity> listed_;
    bool listKnown_ = false;
};
