#pragma once

#include "FrontEndReplay.h"

#include <QString>
#include <chrono>
#include <cstdint>

class OverwriteGuard;
class PieceWriter;
class SplitInputs;
class SplitReporter;
class TextFileReader;
template <typename Unit> class LineReader;
template <typename Unit> class PieceBuffer;

using SplitClock = std::chrono::steady_clock;
using ClockReader = SplitClock::time_point (*)();

// The share of the whole run that is done, in percent: the files before entry k of n, and the
// part of entry k read so far.
int ProgressPercent(int k, int n, std::int64_t bytesDone, std::int64_t bytesTotal);

// What the cutting of every file of a run shares: the front end it reads and reports to, the
// writer and the guard of the pieces, and the run's settings.
struct CutContext {
    const SplitInputs& inputs; // the tag and the output choice, read afresh at each use
    SplitReporter& reporter;   // asked whether a turn of its event loop is due
    FrontEndCalls& frontEnd;   // what the run shows and yields, kept in order by the replay
    PieceWriter& writer;
    OverwriteGuard& guard;
    ClockReader now;
    std::int64_t writerThreadFrom; // inputs of this many bytes get the writer's own thread
    int x;                         // tag lines a piece takes
    int entryCount;                // n: the list's entries when the run began
};

// The front end went away while a file was cut.
struct RunAbandoned {};

// Cuts one listed file into its pieces: reads it line by line, opens a piece at every x-th tag
// line, and yields to the front end once a piece and at least every 50 ms in a long one.
class FileCutter {
public:
    // The k-th listed file, at `path`.
    FileCutter(const CutContext& context, const QString& path, int k);

    // Throws StepError when the file fails (nothing more of it is cut), RunAbandoned when the
    // front end went away.
    void cut();

private:
    template <typename Unit> void cutLines();
    template <typename Action> auto reading(Action action) -> decltype(action());
    template <typename Unit>
    bool startPiece(PieceBuffer<Unit>& piece, LineReader<Unit>& lines, std::int64_t number,
                    bool lineInHand);
    template <typename Unit> void finishPiece(PieceBuffer<Unit>& piece);
    QString pieceFileName(std::int64_t number) const;
    void yield();
    void catchUp(bool wait);

    const CutContext& context_;
    const QString& path_;
    const QString base_; // the input's name without its extension, which every piece carries
    const int k_;
    FrontEndReplay replay_;
    TextFileReader* reader_ = nullptr;
    SplitClock::time_point lastYield_;
    QString pieceName_;
    int step_; // where a failure of memory is reported
};
