#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The calls a split run makes to its front end while it cuts a file.
class FrontEndCalls {
public:
    virtual void showPercent(int percent) = 0;
    // A turn of the front end's event loop, after which anything the run reads may have changed.
    // Answers false when the front end is going away, which ends the run.
    virtual bool takeTurn() = 0;
    virtual void yieldBetweenTurns() = 0;
    virtual void pieceFinished(const QString& path, std::int64_t bytes) = 0;

protected:
    ~FrontEndCalls() = default;
};

// Keeps the front end's view of a run in the order of a run that writes every piece the moment it
// cuts it, while the piece writer's thread writes behind the run. Each call is kept with the
// number of writer steps given before it, and made once the writer has carried out that many:
// so the front end never sees a piece as finished before it is on disk, a turn of its event loop
// sees the pieces on disk up to there, and nothing after a step that failed is ever shown.
class FrontEndReplay {
public:
    // Room for the calls of the pieces a writer's thread has in hand, so keeping them costs no
    // copies.
    explicit FrontEndReplay(FrontEndCalls& frontEnd) : frontEnd_(frontEnd) { calls_.reserve(8192); }

    void showPercent(int percent, std::uint64_t after) {
        keep({Kind::Percent, percent, after, nullptr, 0, 0});
    }
    void takeTurn(std::uint64_t after) { keep({Kind::Turn, 0, after, nullptr, 0, 0}); }
    void yieldBetweenTurns(std::uint64_t after) {
        keep({Kind::BetweenTurns, 0, after, nullptr, 0, 0});
    }
    void pieceFinished(const QString& path, std::int64_t bytes, std::uint64_t after) {
        paths_.push_back(path);
        keep({Kind::PieceFinished, 0, after, &paths_.back(), -1, bytes});
    }
    // The piece named by its stem and number: the name is made only when the call is made. The
    // stem's text must stay until then.
    void pieceFinished(const QString& stem, std::int64_t number, std::int64_t bytes,
                       std::uint64_t after) {
        keep({Kind::PieceFinished, 0, after, &stem, number, bytes});
    }

    // Makes, in order, the calls kept whose steps are all carried out (`carriedOut` of them).
    // Answers false when a turn answered that the front end is going away; the calls behind it
    // are dropped.
    bool replay(std::uint64_t carriedOut);
    // Drops every call kept: what comes after a failed step is never shown.
    void drop() {
        calls_.clear();
        paths_.clear();
        first_ = 0;
    }
    bool empty() const { return first_ == calls_.size(); }

private:
    enum class Kind { Percent, Turn, BetweenTurns, PieceFinished };
    struct Call {
        Kind kind;
        int percent;
        std::uint64_t after; // writer steps given before the call
        const QString* name; // the piece's path, or the stem of its name with its number
        std::int64_t number; // or -1 for a path
        std::int64_t bytes;
    };

    void keep(const Call& call) { calls_.push_back(call); }

    FrontEndCalls& frontEnd_;
    std::vector<Call> calls_;
    std::deque<QString> paths_; // the paths the calls kept name
    std::size_t first_ = 0;     // the calls before it were made
};
