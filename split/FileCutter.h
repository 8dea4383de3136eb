#pragma once

#include "FrontEndReplay.h"
#include "split/write/PieceFiles.h"

#include <QString>
#include <chrono>
#include <cstdint>

class OverwriteGuard;
class PieceWriter;
class SplitInputs;
class SplitReporter;
class TextFileReader;
template <typename Unit> class TextScanner;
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

// Cuts one listed file into its pieces: takes its text in runs, opens a piece at every x-th tag
// line, and yields to the front end once a piece and, in a long one, whenever a span of the file
// has been read and a yield is due by the clock.
class FileCutter {
public:
    // The k-th listed file, at `path`.
    FileCutter(const CutContext& context, const QString& path, int k);

    // Throws StepError when the file fails (nothing more of it is cut), RunAbandoned when the
    // front end went away.
    void cut();

private:
    template <typename Unit> void cutText();
    template <typename Action> auto reading(Action action) -> decltype(action());
    template <typename Unit>
    void startPiece(PieceBuffer<Unit>& piece, TextScanner<Unit>& text, std::int64_t number,
                    bool opensWithTagLine);
    template <typename Unit> void finishPiece(PieceBuffer<Unit>& piece);
    const PieceStem& pieceStem();
    void yield();
    void catchUp(bool turn);

    const CutContext& context_;
    const QString& path_;
    const QString base_; // the input's name without its extension, which every piece carries
    const int k_;
    const bool listsPieces_; // whether the front end is told of each piece finished
    FrontEndReplay replay_;
    TextFileReader* reader_ = nullptr;
    bool writerResumed_ = false; // the writer carries out this file's steps
    SplitClock::time_point lastYield_;
    bool yieldedSinceSpan_ = true;
    int lastPercent_ = -1;
    std::int64_t percentAt_ = -1; // the place in the file the percent was worked out for
    // The stem made for the output choice and folder read last, which most pieces share.
    const PieceStem* stem_ = nullptr;
    bool stemInFolder_ = false;
    QString stemFolder_;
    PieceName pieceName_;
    int step_; // where a failure of memory is reported
};
