#pragma once

#include "PieceFiles.h"
#include "split/SplitSteps.h"

#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Carries out the commands that make the pieces of a run, in the order given: start a piece,
// write bytes of it, finish it. Commands are handed over and carried out later: by a thread of
// the writer while the run reads and cuts on, so that creating pieces and storing their bytes
// overlap the cutting; or by the run itself whenever it waits for them. Which of the two is
// chosen for each input: handing a command over to a thread and waiting for it costs more than a
// small input gains from the overlap.
//
// A command is carried out whole where it is carried out, the check of a piece started included,
// so that check must not ask the front end (see OverwriteGuard). A failed command stops the
// writer: every command after it is passed over, as if the run had stopped giving commands there,
// until the run has heard of the failure and resumes.
//
// Threads: every member function is called on the run's thread; the writer's own thread only
// carries out commands (runThread). What the two share is guarded by mutex_, as marked below.
class PieceWriter {
public:
    // The bytes of the pieces are put together in blocks of this many bytes, which the writer
    // lends out; behind each block lies room for a copy of fixed size that runs past the end of
    // what it copies.
    static constexpr std::size_t BlockBytes = std::size_t(1) << 16;
    static constexpr std::size_t BlockRoom = 64;

    explicit PieceWriter(PieceFiles& files);
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;
    // Carries out what is left, quietly, and ends the thread.
    ~PieceWriter();

    // A block to fill. Its bytes are handed over with write() while it is in hand, and the block
    // is given back with retire() once nothing more goes into it.
    char* block();
    void retire(char* block);

    // Starts the piece at `path`: it is created, or emptied when `check` lets go of the file that
    // stands there. `check` is told of the piece once it stands.
    void start(const QString& path, PieceCheck& check);
    // Writes `size` bytes of a block in hand to the piece.
    void write(const char* data, std::size_t size);
    void finish();
    // Gives up the piece after a failure of the run's own, quietly.
    void abandon();

    // The commands given so far, and how many of them have been carried out, in order and
    // without a failure.
    std::uint64_t given() const { return given_.load(std::memory_order_relaxed); }
    std::uint64_t carriedOut() const { return carriedOut_.load(std::memory_order_acquire); }

    // Waits until every command given has been carried out or passed over.
    void wait();
    // Whether every command given has been carried out or passed over: the writer has nothing in
    // hand.
    bool drained();
    // The failure that has stopped the writer since it last resumed, if one has, of the commands
    // carried out so far (after wait(), of all given): the piece in hand then gets nothing more.
    // A failure of a piece's start is reported at the step that starts pieces, any other at the
    // step that writes them.
    std::optional<StepError> failure();
    // Waits, and forgets a failure: of commands given after the run failed on its own.
    void forgetFailure();
    // Waits, and carries out commands again after a failure: for the next input, `input`, whose
    // commands the writer's own thread carries out when `onOwnThread` (and a thread can be had),
    // the run otherwise.
    void resume(bool onOwnThread, const QString& input);
    // Whether the commands of this input are carried out on the writer's own thread.
    bool onOwnThread() const { return onThread_; }

private:
    struct Command {
        enum class Kind { Start, Write, Retire, Finish, Abandon };
        Command() = default;
        explicit Command(Kind kind) : kind(kind) {}

        Kind kind = Kind::Abandon;
        QString path;
        PieceCheck* check = nullptr;
        const char* data = nullptr; // the bytes to write, or the block to retire
        std::size_t size = 0;
    };
    // What the run waits for.
    struct Until {
        enum class Kind { Drained, FreeBlocks, Room } kind;
        std::size_t amount = 0;
    };

    // Waking a sleeping thread costs more than writing a small piece, so each side wakes the other
    // only for a batch of work: the thread for two blocks of bytes or a quarter of the queue, the
    // run for half the blocks free or half the queue.
    static constexpr std::size_t BlockCount = 8;
    static constexpr std::size_t QueueLength = 256;

    void give(std::unique_lock<std::mutex>& lock, Command command);
    void wakeThread();
    bool startThread();
    void carryOutNext(std::unique_lock<std::mutex>& lock);
    bool reached(Until until) const;
    void waitUntil(std::unique_lock<std::mutex>& lock, Until until);
    void runThread();

    PieceFiles& files_;
    std::unique_ptr<char[]> storage_;
    // Set by the run while nothing is given; the thread reads it with the lock held.
    bool onThread_ = false;
    // The input whose pieces are written: a failure names it when memory runs out. Set by the run
    // while nothing is given.
    QString input_;
    // Given on the run's thread only; the writer's thread looks at it while it waits for more.
    std::atomic<std::uint64_t> given_ = 0;
    std::atomic<std::uint64_t> carriedOut_ = 0;

    std::mutex mutex_;
    // Guarded by mutex_: the queue and everything that says where the two threads are.
    std::condition_variable runWakes_;    // the run waits for the thread
    std::condition_variable threadWakes_; // the thread waits for commands
    std::array<Command, QueueLength> queue_;
    std::size_t first_ = 0; // the oldest command not yet taken
    std::size_t count_ = 0;
    std::size_t bytesQueued_ = 0;
    std::vector<char*> freeBlocks_;
    bool carrying_ = false;   // a command is being carried out
    bool stopped_ = false;    // a failure stopped the writer: commands are passed over
    bool runWaiting_ = false; // the run sleeps on runWakes_, until runUntil_
    Until runUntil_{Until::Kind::Drained};
    bool threadWaiting_ = false; // the thread sleeps on threadWakes_
    bool stopping_ = false;
    std::optional<StepError> failure_;
    // End of what mutex_ guards.

    std::thread thread_;
};
