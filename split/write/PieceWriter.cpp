/*
 * Collects the run's steps and bytes in blocks and carries them out against PieceFiles, either on
 * the run's thread when it hands over or waits, or on the writer's thread, which takes blocks from
 * handedOver_ in order and returns them to free_. carried_ numbers every step. carriedOut_
 * advances only while no failure has stopped the writer, and failure_ keeps the first failure with
 * its step number.
 */
#include "PieceWriter.h"

#include "base/Failure.h"

#include <new>
#include <system_error>

PieceWriter::PieceWriter(PieceFiles& files) : files_(files), hand_(&addBlock()) {}

PieceWriter::Block& PieceWriter::addBlock() {
    // blocks_ is a deque, so Block references held in hand_, free_ and handedOver_ stay valid as
    // blocks are added.
    storage_.push_back(std::make_unique_for_overwrite<char[]>(BlockBytes + BlockRoom));
    Block& block = blocks_.emplace_back();
    block.data = storage_.back().get();
    block.steps.reserve(StepsPerBlock);
    return block;
}

// The thread, and the blocks it takes turns with, are made for the first input that wants them,
// so a run of small inputs has none.
bool PieceWriter::startThread() {
    if (thread_.joinable())
        return true;
    // The block in hand counts toward ThreadBlocks; the others go to free_ for the thread's
    // rotation.
    while (blocks_.size() < ThreadBlocks)
        free_.push_back(&addBlock());
    try {
        thread_ = std::thread(&PieceWriter::runThread, this);
        return true;
    } catch (const std::system_error&) {
        // Without a thread of its own the writer still works: the run carries out the steps.
        return false;
    }
}

PieceWriter::~PieceWriter() {
    // Draining first leaves handedOver_ empty, so once stopping_ is seen the thread returns
    // instead of sleeping.
    wait();
    std::unique_lock lock(mutex_);
    stopping_ = true;
    threadWakes_.notify_all();
    lock.unlock();
    if (thread_.joinable())
        thread_.join();
}

const PieceStem& PieceWriter::stem(const QString& text) {
    // A deque keeps earlier stems in place, since PieceNames in steps not yet carried out point
    // into it.
    if (stems_.empty() || stems_.back().text != text)
        stems_.emplace_back(text);
    return stems_.back();
}

void PieceWriter::give(Step step) {
    hand_->steps.push_back(step);
    ++given_;
}

// The bytes taken for the piece in work since its last step become a step of their own.
void PieceWriter::closeBytes() {
    if (pieceOpen_ && used_ > bytesFrom_) {
        Step write(Step::Kind::Write);
        write.offset = std::uint32_t(bytesFrom_);
        write.size = std::uint32_t(used_ - bytesFrom_);
        give(write);
    }
    bytesFrom_ = used_;
}

void PieceWriter::start(const PieceName& name, PieceCheck& check) {
    if (hand_->steps.size() + 2 > StepsPerBlock)
        handOver();
    Step start(Step::Kind::Start);
    start.name = name;
    start.check = &check;
    give(start);
    pieceOpen_ = true;
    bytesFrom_ = used_;
}

void PieceWriter::finish() {
    if (hand_->steps.size() + 2 > StepsPerBlock)
        handOver();
    closeBytes();
    give(Step(Step::Kind::Finish));
    pieceOpen_ = false;
}

void PieceWriter::abandonQuietly() {
    // Steps numbered from here on are this call's closing Write and its Abandon; a failure among
    // them is dropped, while an earlier one stays reported.
    const std::uint64_t from = given_;
    if (hand_->steps.size() + 2 > StepsPerBlock)
        handOver();
    closeBytes();
    give(Step(Step::Kind::Abandon));
    pieceOpen_ = false;
    wait();
    std::unique_lock lock(mutex_);
    if (failure_ && failedAt_ >= from)
        failure_.reset();
}

void PieceWriter::discard() {
    // Only the Discard is given: used_ falls back to bytesFrom_, so bytes not yet made a Write
    // step are never written.
    if (hand_->steps.size() + 1 > StepsPerBlock)
        handOver();
    used_ = bytesFrom_;
    give(Step(Step::Kind::Discard));
    pieceOpen_ = false;
    wait();
}

void PieceWriter::handOver() {
    closeBytes();
    if (hand_->steps.empty())
        return;
    if (!onThread_) {
        // Without a thread the remaining steps are carried out at once, so the same block can be
        // refilled from its start.
        carryOut(*hand_, handCarried_, hand_->steps.size());
    } else {
        std::unique_lock lock(mutex_);
        handedOver_.push_back(hand_);
        if (threadWaiting_)
            threadWakes_.notify_one();
        // With every block handed over, the run sleeps until runThread returns one to free_.
        while (free_.empty()) {
            runWaiting_ = true;
            runWakes_.wait(lock);
            runWaiting_ = false;
        }
        hand_ = free_.back();
        free_.pop_back();
    }
    hand_->steps.clear();
    handCarried_ = 0;
    used_ = 0;
    bytesFrom_ = 0;
}

void PieceWriter::carryOutGiven() {
    if (onThread_)
        return;
    carryOut(*hand_, handCarried_, hand_->steps.size());
    // handCarried_ marks these steps as done, so a later handOver() does not repeat them.
    handCarried_ = hand_->steps.size();
}

void PieceWriter::wait() {
    handOver();
    if (!onThread_)
        return;
    std::unique_lock lock(mutex_);
    waitUntilDrained(lock);
}

void PieceWriter::waitUntilDrained(std::unique_lock<std::mutex>& lock) {
    while (!handedOver_.empty() || carrying_) {
        runWaiting_ = true;
        runWakes_.wait(lock);
        runWaiting_ = false;
    }
}

bool PieceWriter::drained() {
    std::unique_lock lock(mutex_);
    // Without a thread, steps in the block in hand that are not yet carried out count as pending
    // too.
    return handedOver_.empty() && !carrying_ && handCarried_ == hand_->steps.size();
}

std::optional<StepError> PieceWriter::failure() {
    // stopped_ is set under the lock after failure_, so while no failure has happened the lock is
    // skipped.
    if (!stopped_.load(std::memory_order_acquire))
        return std::nullopt;
    std::unique_lock lock(mutex_);
    return failure_;
}

void PieceWriter::resume(bool onOwnThread, const QString& input) {
    // wait() comes first, so no pending step still points into stems_ when it is cleared and no
    // block is carried out while the counters reset.
    wait();
    std::unique_lock lock(mutex_);
    // What was passed over is done with too: what follows counts from here.
    carried_ = given_;
    carriedOut_.store(given_, std::memory_order_release);
    stopped_.store(false, std::memory_order_release);
    failure_.reset();
    input_ = input;
    stems_.clear();
    onThread_ = onOwnThread && startThread();
}

void PieceWriter::carryOut(Block& block, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const Step& step = block.steps[i];
        // Every step takes a number, even one passed over, so failedAt_ lines up with the given_
        // value that abandonQuietly compares.
        const std::uint64_t number = carried_++;
        // After a failure nothing more is done but letting the piece go, and nothing counts as
        // carried out.
        const bool wasStopped = stopped_.load(std::memory_order_relaxed);
        if (wasStopped && step.kind != Step::Kind::Abandon && step.kind != Step::Kind::Discard)
            continue;
        const int stepLine =
            step.kind == Step::Kind::Start ? SplitStep::StartPiece : SplitStep::WritePiece;
        std::optional<StepError> error;
        try {
            carryOutStep(step, block.data);
        } catch (const Failure& failure) {
            error = StepError{stepLine, failure.description()};
        } catch (const std::bad_alloc&) {
            error = StepError{stepLine, OutOfMemoryText(input_)};
        }
        if (error) {
            // The open piece is let go at once; only the first failure since the last resume is
            // kept.
            files_.abandon();
            std::unique_lock lock(mutex_);
            if (!failure_) {
                failure_ = std::move(error);
                failedAt_ = number;
            }
            stopped_.store(true, std::memory_order_release);
        } else if (!wasStopped) {
            carriedOut_.store(number + 1, std::memory_order_release);
        }
    }
}

void PieceWriter::carryOutStep(const Step& step, const char* data) {
    switch (step.kind) {
    case Step::Kind::Start:
        files_.start(step.name, *step.check);
        // The check hears of the piece only after files_.start returns, so a piece whose start
        // throws is never reported as standing.
        step.check->started(step.name);
        break;
    case Step::Kind::Write:
        files_.write(data + step.offset, step.size);
        break;
    case Step::Kind::Finish:
        files_.finish();
        break;
    case Step::Kind::Abandon:
        files_.abandon();
        break;
    case Step::Kind::Discard:
        files_.discard();
        break;
    }
}

// The thread carries out the blocks handed over, in order, and sleeps when there are none.
void PieceWriter::runThread() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!handedOver_.empty()) {
            Block* const block = handedOver_.front();
            carrying_ = true;
            // The lock is released while carrying so the run can hand over more blocks; the block
            // stays at the front of handedOver_ until it is done, so waitUntilDrained still sees
            // it.
            lock.unlock();
            carryOut(*block, 0, block->steps.size());
            lock.lock();
            handedOver_.pop_front();
            carrying_ = false;
            free_.push_back(block);
            if (runWaiting_)
                runWakes_.notify_one();
            continue;
        }
        // Stopping is checked only when nothing is left, so blocks handed over before the
        // destructor are still carried out.
        if (stopping_)
            return;
        threadWaiting_ = true;
        threadWakes_.wait(lock);
        threadWaiting_ = false;
    }
}
