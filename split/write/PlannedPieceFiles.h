#pragma once

#include "PieceFiles.h"

#include <QHash>
#include <unordered_map>
#include <vector>

// Pieces that are only planned: nothing is created or written, but every piece goes through the
// checks a written one would, so a dry run names the pieces that a run would write and refuses
// the ones it would refuse. A planned piece stands for a file until the run ends, so a second
// input planned onto the same file is seen as the clash it would be.
//
// A planned piece is known the way a written one is found: by the folder it goes into, as a file
// identity, and its name there, letter case ignored where the folder ignores it. So two texts for
// one place (through a link to the folder, with "." in the path, in another letter case) plan one
// file, as they would write one.
class PlannedPieceFiles final : public PieceFiles {
public:
    using CaseProbe = bool (*)(const QString& folder);

    // `ignoresCase` tells which folders find a name in any letter case; tests give one of their
    // own, since the folders they can make all tell letter cases apart.
    explicit PlannedPieceFiles(CaseProbe ignoresCase = FolderIgnoresCase)
        : ignoresCase_(ignoresCase) {}

    void start(const PieceName& name, PieceCheck& check) override;
    void write(const char*, std::size_t) override {}
    void finish() override {}
    void abandon() noexcept override {}
    void discard() noexcept override {}
    // A planned piece, or else what stands on disk.
    std::optional<FileIdentity> identityOf(const QString& path) const override;
    // Asked once for each folder.
    bool folderIgnoresCase(const QString& folder) const override;

private:
    // Planned files get identities on a volume no file system uses.
    static constexpr std::uint64_t PlannedVolume = ~std::uint64_t(0);

    struct Planned {
        QString name; // in the folder, as the piece was named
        std::uint64_t index = 0;
    };
    // The pieces planned in one folder, by loose name (LooseFileName()).
    using FolderPlan = QHash<QString, std::vector<Planned>>;

    // The planned file at `path`, whose folder has the identity given.
    const Planned* plannedAt(const FileIdentity& folder, const QString& path) const;
    std::optional<FileIdentity> folderOf(const QString& path) const;

    CaseProbe ignoresCase_;
    std::unordered_map<FileIdentity, FolderPlan> planned_;
    std::uint64_t plannedCount_ = 0;
    mutable std::unordered_map<FileIdentity, bool> ignoresCaseByFolder_;
};
