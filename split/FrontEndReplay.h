#pragma once

#include <QString>
#include <cstdint>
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
// number of writer commands given before it, and made once the writer has carried out that many:
// so the front end never sees a piece as finished before it is on disk, a turn of its event loop
// sees the pieces on disk up to there, and nothing after a command that failed is ever shown.
class FrontEndReplay {
public:
    explicit FrontEndReplay(FrontEndCalls& frontEnd) : frontEnd_(frontEnd) {}

    void showPercent(int percent, std::uint64_t after) {
        keep({Kind::Percent, after, percent, QString(), 0});
    }
    void takeTurn(std::uint64_t after) { keep({Kind::Turn, after, 0, QString(), 0}); }
    void yieldBetweenTurns(std::uint64_t after) {
        keep({Kind::BetweenTurns, after, 0, QString(), 0});
    }
    void pieceFinished(const QString& path, std::int64_t bytes, std::uint64_t after) {
        keep({Kind::PieceFinished, after, 0, path, bytes});
    }

    // Makes, in order, the calls kept whose commands are all carried out (`carriedOut` of them).
    // Answers false when a turn answered that the front end is going away; the calls behind it
    // are dropped.
    bool replay(std::uint64_t carriedOut);
    // Drops every call kept: what comes after a failed command is never shown.
    void drop() { calls_.clear(); }
    bool empty() const { return calls_.empty(); }

private:
    enum class Kind { Percent, Turn, BetweenTurns, PieceFinished };
    struct Call {
        Kind kind;
        std::uint64_t after; // writer commands given before the call
        int percent = 0;
        QString path;
        std::int64_t bytes = 0;
    };

    void keep(Call call) { calls_.push_back(std::move(call)); }

    FrontEndCalls& frontEnd_;
    std::vector<Call> calls_;
};
