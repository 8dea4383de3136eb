#pragma once

#include "PieceFiles.h"

#include <QHash>

// Pieces that are only planned: nothing is created or written, but every piece goes through the
// checks a written one would, so a dry run names the pieces that a run would write and refuses
// the ones it would refuse. A planned piece stands for a file until the run ends, so a second
// input planned onto the same name is seen as the clash it would be.
class PlannedPieceFiles final : public PieceFiles {
public:
    FileIdentity start(const QString& path, PieceCheck& check) override;
    void write(const char*, std::size_t) override {}
    void finish() override {}
    void abandon() noexcept override {}

private:
    // Planned files get identities on a volume no file system uses.
    static constexpr std::uint64_t PlannedVolume = ~std::uint64_t(0);

    QHash<QString, std::uint64_t> planned_;
};
