#pragma once

#include "PieceFiles.h"
#include "split/SplitSteps.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Makes the pieces of a run from the steps the run gives, in order: start a piece, write bytes of
// it, finish it. The run puts the bytes of its pieces into a block of about a megabyte and notes
// the steps beside them; a block is handed over whole, when it is full and whenever the run
// waits. Its steps are carried out later: by a thread of the writer while the run reads and cuts
// on, so that creating pieces and storing their bytes overlap the cutting; or by the run itself
// whenever it waits for them. Which of the two is chosen for each input: handing blocks to a
// thread costs more than a small input gains from the overlap.
//
// A step is carried out whole where it is carried out, the check of a piece started included, so
// that check must not ask the front end (see OverwriteGuard). A failed step stops the writer:
// every step after it is passed over, as if the run had stopped there, until the run has heard
// of the failure and resumes.
//
// Threads: every member function is called on the run's thread; the writer's own thread only
// carries out blocks (runThread). What the two share is guarded by mutex_, as marked below.
class PieceWriter {
public:
    // A block's bytes, and the steps noted beside them; behind the bytes lies room for wide
    // stores that run past what they store.
    static constexpr std::size_t BlockBytes = std::size_t(1) << 20;
    static constexpr std::size_t BlockRoom = 64;
    static constexpr std::size_t StepsPerBlock = 8192;

    explicit PieceWriter(PieceFiles& files);
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;
    // Carries out what is left, quietly, and ends the thread.
    ~PieceWriter();

    // The stem of the pieces that follow: the last one made when its text is the same. Stems
    // live until the next input.
    const PieceStem& stem(const QString& text);

    // The block in hand, whose bytes up to used() are taken. The bytes of the piece in work are
    // put behind them, and then taken with filledTo().
    char* data() { return hand_->data; }
    std::size_t used() const { return used_; }
    void filledTo(std::size_t used) { used_ = used; }

    // Starts the piece `name`: it is created, or emptied when `check` lets go of the file that
    // stands there. `check` is told of the piece once it stands.
    void start(const PieceName& name, PieceCheck& check);
    // The bytes taken since the piece started are its end.
    void finish();
    // Gives up the piece after a failure of the run's own, quietly: the bytes taken go to it,
    // and a failure of theirs is not reported, since the run's own is.
    void abandonQuietly();
    // Gives up the piece in work and removes it, quietly: the run ends in the middle of it. The
    // bytes taken for it are dropped.
    void discard();

    // Hands the block in hand over, the bytes taken for the piece in work with it, and takes a
    // fresh, empty one: when the block is full, and before waiting.
    void handOver();
    // Carries out, on the run's thread, the steps given from the block in hand, while the block
    // stays in hand (without a thread of the writer's).
    void carryOutGiven();
    // Hands over the block in hand and waits until every step given has been carried out or
    // passed over.
    void wait();

    // The steps given so far, and how many of them have been carried out, in order and without a
    // failure.
    std::uint64_t given() const { return given_; }
    std::uint64_t carriedOut() const { return carriedOut_.load(std::memory_order_acquire); }
    // Whether every step given has been carried out or passed over: the writer has nothing in
    // hand.
    bool drained();
    // The failure that has stopped the writer since it last resumed, if one has, of the steps
    // carried out so far (after wait(), of all given): the piece in work then gets nothing more.
    // A failure of a piece's start is reported at the step that starts pieces, any other at the
    // step that writes them.
    std::optional<StepError> failure();
    // Waits, and carries out steps again after a failure: for the next input, `input`, whose
    // steps the writer's own thread carries out when `onOwnThread` (and a thread can be had),
    // the run otherwise.
    void resume(bool onOwnThread, const QString& input);
    // Whether the steps of this input are carried out on the writer's own thread.
    bool onOwnThread() const { return onThread_; }

private:
    struct Step {
        enum class Kind : std::uint8_t { Start, Write, Finish, Abandon, Discard };
        explicit Step(Kind stepKind) : kind(stepKind) {}

        Kind kind;
        std::uint32_t offset = 0; // Write: the bytes of the block
        std::uint32_t size = 0;
        PieceName name; // Start
        PieceCheck* check = nullptr;
    };
    struct Block {
        char* data = nullptr;
        std::vector<Step> steps;
    };

    // The blocks a thread is given in turn: enough that the run fills one while the thread
    // writes the others.
    static constexpr std::size_t ThreadBlocks = 4;

    void give(Step step);
    void closeBytes();
    Block& addBlock();
    bool startThread();
    // Carries out steps [from, to) of a block, on whichever thread carries out steps now.
    void carryOut(Block& block, std::size_t from, std::size_t to);
    void carryOutStep(const Step& step, const char* data);
    void waitUntilDrained(std::unique_lock<std::mutex>& lock);
    void runThread();

    PieceFiles& files_;
    std::vector<std::unique_ptr<char[]>> storage_;
    std::deque<Block> blocks_;
    std::deque<PieceStem> stems_;

    // The run's side: the block in hand.
    Block* hand_ = nullptr;
    std::size_t used_ = 0;
    std::size_t bytesFrom_ = 0; // the bytes from here to used_ belong to the piece in work
    bool pieceOpen_ = false;
    std::size_t handCarried_ = 0; // steps of the block in hand carried out (without a thread)
    std::uint64_t given_ = 0;
    // Set by the run while the writer is drained.
    bool onThread_ = false;
    QString input_; // the input whose pieces are made: a failure names it when memory runs out

    // The carrying side, used by one thread at a time (the run's, or the writer's between the
    // lock that hands it a block and the lock that hands the block back).
    std::uint64_t carried_ = 0; // steps carried out or passed over
    std::atomic<std::uint64_t> carriedOut_ = 0;
    std::atomic<bool> stopped_ = false; // a failure stopped the writer: steps are passed over

    std::mutex mutex_;
    // Guarded by mutex_: the blocks handed over and free, and where the two threads are.
    std::condition_variable runWakes_;    // the run waits for a free block or for the thread
    std::condition_variable threadWakes_; // the thread waits for blocks
    std::deque<Block*> handedOver_;
    std::vector<Block*> free_;
    bool carrying_ = false; // the thread carries out a block
    bool runWaiting_ = false;
    bool threadWaiting_ = false;
    bool stopping_ = false;
    std::optional<StepError> failure_;
    std::uint64_t failedAt_ = 0; // the step that failed
    // End of what mutex_ guards.

    std::thread thread_;
};
