#pragma once

#include "FileCutter.h"
#include "FrontEndReplay.h"
#include "SplitFrontEnd.h"
#include "split/write/DiskPieceFiles.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

class OverwriteGuard;

// The messages of a split run, shared by both front ends.
namespace SplitMessages {
inline const QString NoFiles = QStringLiteral("No files added.");
inline const QString NoFolder =
    QStringLiteral("Folder does not exist. Please select another folder.");
inline const QString NoTag = QStringLiteral("Please enter a tag.");
inline const QString NoOutputChoice = QStringLiteral("Please choose where to save the results.");
inline const QString BadX = QStringLiteral("Please enter a number from 1 to 32767 for x.");
inline const QString Done = QStringLiteral("Done");
inline const QString RestText = QStringLiteral("Progress Bar");
inline const QString ProcessingPrefix = QStringLiteral("Processing: ");
} // namespace SplitMessages

enum class SplitOutcome {
    AlreadyRunning, // a run was in progress; nothing happened
    Refused,        // a check failed; its message was shown and nothing was written
    Finished,       // every entry was taken; see failedFiles()
    Abandoned,      // the front end went away in the middle of the run
};

// "Start Splitting": cuts every listed file at its tag lines into numbered piece files.
// One object lives as long as its front end; its running flag refuses a second run while one is
// in progress (a front end that yields to its event loop can be asked to start again).
class SplitRun final : private FrontEndCalls {
public:
    using Clock = SplitClock;

    SplitRun(const SplitInputs& inputs, SplitReporter& reporter);

    // Where the pieces go: files on disk unless told otherwise (a dry run, a test).
    void setPieceFiles(PieceFiles& pieces) { pieces_ = &pieces; }
    // The clock that tells when to let the front end handle its events.
    void setClock(ClockReader now) { now_ = now; }
    // Inputs of at least this many bytes have their pieces written on a thread of their own while
    // the run cuts on; the run writes the pieces of smaller ones itself, which costs less than
    // handing them over and waiting for them at the end of the file.
    void setWriterThreadFrom(std::int64_t bytes) { writerThreadFrom_ = bytes; }
    static constexpr std::int64_t DefaultWriterThreadFrom = std::int64_t(1) << 20;

    SplitOutcome run();
    bool isSplitting() const { return splitting_; }
    // Listed files of the last run that were not split completely (unreadable, a piece failed,
    // or removed from the list before the run reached them).
    std::int64_t failedFiles() const { return failedFiles_; }

private:
    std::optional<int> checkedX();
    SplitOutcome splitEntries(int x);
    // Yields to the front end, with a turn of its event loop if one is due.
    bool yieldToFrontEnd();

    // What the run shows and yields, also as the file cutter's replay makes the calls.
    // The progress shown never goes back within a run.
    void showPercent(int percent) override;
    // A yield at which the front end's event loop takes a turn, in which the user may change
    // anything the run reads.
    bool takeTurn() override;
    void yieldBetweenTurns() override { reporter_.yieldBetweenTurns(); }
    void pieceFinished(const QString& path, std::int64_t bytes) override {
        reporter_.pieceFinished(path, bytes);
    }
    void setBusy(bool busy);

    const SplitInputs& inputs_;
    SplitReporter& reporter_;
    DiskPieceFiles disk_;
    PieceFiles* pieces_ = &disk_;
    ClockReader now_ = &Clock::now;
    std::int64_t writerThreadFrom_ = DefaultWriterThreadFrom;
    bool splitting_ = false;
    bool busy_ = false; // the run set the busy pointer
    std::int64_t failedFiles_ = 0;
    int progress_ = 0;
    OverwriteGuard* guard_ = nullptr; // while the entries are split
};
