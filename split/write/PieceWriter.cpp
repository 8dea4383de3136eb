#include "PieceWriter.h"

#include "base/Failure.h"

#include <chrono>
#include <new>
#include <system_error>

namespace {

// How long the writer's thread looks for the next command before it sleeps: the run hands over
// the blocks of a piece faster than a sleeping thread wakes up.
constexpr auto SpinTime = std::chrono::microseconds(100);

} // namespace

PieceWriter::PieceWriter(PieceFiles& files)
    : files_(files),
      storage_(std::make_unique_for_overwrite<char[]>(BlockCount * (BlockBytes + BlockRoom))) {
    for (std::size_t i = 0; i < BlockCount; ++i)
        freeBlocks_.push_back(storage_.get() + i * (BlockBytes + BlockRoom));
}

// The thread is started for the first input that wants it, so a run of small inputs has none.
bool PieceWriter::startThread() {
    if (thread_.joinable())
        return true;
    try {
        thread_ = std::thread(&PieceWriter::runThread, this);
        return true;
    } catch (const std::system_error&) {
        // Without a thread of its own the writer still works: the run carries out the commands.
        return false;
    }
}

PieceWriter::~PieceWriter() {
    std::unique_lock lock(mutex_);
    waitUntil(lock, {Until::Kind::Drained});
    stopping_ = true;
    threadWakes_.notify_all();
    lock.unlock();
    if (thread_.joinable())
        thread_.join();
}

char* PieceWriter::block() {
    std::unique_lock lock(mutex_);
    // The thread is given several blocks to write at a time rather than one now and then.
    if (freeBlocks_.empty())
        waitUntil(lock, {Until::Kind::FreeBlocks, onThread_ ? BlockCount / 2 : 1});
    char* const block = freeBlocks_.back();
    freeBlocks_.pop_back();
    return block;
}

void PieceWriter::retire(char* block) {
    std::unique_lock lock(mutex_);
    Command command(Command::Kind::Retire);
    command.data = block;
    give(lock, std::move(command));
}

void PieceWriter::start(const QString& path, PieceCheck& check) {
    std::unique_lock lock(mutex_);
    Command command(Command::Kind::Start);
    command.path = path;
    command.check = &check;
    give(lock, std::move(command));
}

void PieceWriter::write(const char* data, std::size_t size) {
    std::unique_lock lock(mutex_);
    if (stopped_)
        return;
    Command command(Command::Kind::Write);
    command.data = data;
    command.size = size;
    give(lock, std::move(command));
}

void PieceWriter::finish() {
    std::unique_lock lock(mutex_);
    give(lock, Command(Command::Kind::Finish));
}

void PieceWriter::abandon() {
    std::unique_lock lock(mutex_);
    give(lock, Command(Command::Kind::Abandon));
}

void PieceWriter::wait() {
    std::unique_lock lock(mutex_);
    waitUntil(lock, {Until::Kind::Drained});
}

bool PieceWriter::drained() {
    std::unique_lock lock(mutex_);
    return reached({Until::Kind::Drained});
}

std::optional<StepError> PieceWriter::failure() {
    std::unique_lock lock(mutex_);
    return failure_;
}

void PieceWriter::forgetFailure() {
    std::unique_lock lock(mutex_);
    waitUntil(lock, {Until::Kind::Drained});
    failure_.reset();
}

void PieceWriter::resume(bool onOwnThread, const QString& input) {
    std::unique_lock lock(mutex_);
    waitUntil(lock, {Until::Kind::Drained});
    // What was passed over is done with too: what follows counts from here.
    carriedOut_.store(given_.load(std::memory_order_relaxed), std::memory_order_release);
    stopped_ = false;
    failure_.reset();
    input_ = input;
    onThread_ = onOwnThread && startThread();
}

void PieceWriter::give(std::unique_lock<std::mutex>& lock, Command command) {
    if (count_ == QueueLength)
        waitUntil(lock, {Until::Kind::Room, onThread_ ? QueueLength / 2 : 1});
    if (command.kind == Command::Kind::Write)
        bytesQueued_ += command.size;
    queue_[(first_ + count_) % QueueLength] = std::move(command);
    ++count_;
    given_.fetch_add(1, std::memory_order_relaxed);
    if (bytesQueued_ >= 2 * BlockBytes || count_ >= QueueLength / 4)
        wakeThread();
}

void PieceWriter::wakeThread() {
    if (onThread_ && threadWaiting_)
        threadWakes_.notify_one();
}

bool PieceWriter::reached(Until until) const {
    switch (until.kind) {
    case Until::Kind::Drained:
        return count_ == 0 && !carrying_;
    case Until::Kind::FreeBlocks:
        return freeBlocks_.size() >= until.amount;
    case Until::Kind::Room:
        return QueueLength - count_ >= until.amount;
    }
    return true;
}

// Runs on the run's thread, with the lock held: carries out the commands when the writer has no
// thread, which always gets there, and otherwise sleeps until the thread has done enough.
void PieceWriter::waitUntil(std::unique_lock<std::mutex>& lock, Until until) {
    for (;;) {
        if (reached(until))
            return;
        if (!onThread_) {
            carryOutNext(lock);
            continue;
        }
        wakeThread();
        runUntil_ = until;
        runWaiting_ = true;
        runWakes_.wait(lock);
        runWaiting_ = false;
    }
}

void PieceWriter::carryOutNext(std::unique_lock<std::mutex>& lock) {
    Command command = std::move(queue_[first_]);
    first_ = (first_ + 1) % QueueLength;
    --count_;
    carrying_ = true;
    if (command.kind == Command::Kind::Write)
        bytesQueued_ -= command.size;
    // After a failure nothing more is done but letting the piece and the blocks go, and nothing
    // counts as carried out.
    const bool wasStopped = stopped_;
    const bool passOver = wasStopped && command.kind != Command::Kind::Abandon &&
                          command.kind != Command::Kind::Retire;
    lock.unlock();
    std::optional<StepError> error;
    if (!passOver) {
        const int step =
            command.kind == Command::Kind::Start ? SplitStep::StartPiece : SplitStep::WritePiece;
        try {
            switch (command.kind) {
            case Command::Kind::Start:
                command.check->started(files_.start(command.path, *command.check));
                break;
            case Command::Kind::Write:
                files_.write(command.data, command.size);
                break;
            case Command::Kind::Retire:
                break;
            case Command::Kind::Finish:
                files_.finish();
                break;
            case Command::Kind::Abandon:
                files_.abandon();
                break;
            }
        } catch (const Failure& failure) {
            error = StepError{step, failure.description()};
        } catch (const std::bad_alloc&) {
            error = StepError{step, OutOfMemoryText(input_)};
        }
        if (error)
            files_.abandon();
    }
    lock.lock();
    carrying_ = false;
    if (command.kind == Command::Kind::Retire)
        freeBlocks_.push_back(const_cast<char*>(command.data));
    if (error) {
        if (!failure_)
            failure_ = std::move(error);
        stopped_ = true;
    } else if (!wasStopped) {
        carriedOut_.fetch_add(1, std::memory_order_release);
    }
}

// The thread carries out whatever is given while the input is its to write, and sleeps when there
// is nothing for it.
void PieceWriter::runThread() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_)
            return;
        if (onThread_ && count_ > 0) {
            carryOutNext(lock);
            if (runWaiting_ && reached(runUntil_))
                runWakes_.notify_one();
            continue;
        }
        if (onThread_) {
            // Look for a moment before sleeping, giving up the processor at every turn in case
            // the run waits for it.
            const std::uint64_t seen = given_.load(std::memory_order_relaxed);
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + SpinTime;
            while (given_.load(std::memory_order_relaxed) == seen &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            lock.lock();
            if (count_ > 0 || stopping_)
                continue;
        }
        threadWaiting_ = true;
        threadWakes_.wait(lock);
        threadWaiting_ = false;
    }
}
