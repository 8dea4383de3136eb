/*
 * Makes the kept front-end calls whose writer commands have all been carried out, in the order
 * they were kept.
 */
#include "FrontEndReplay.h"

bool FrontEndReplay::replay(std::uint64_t carriedOut) {
    std::size_t next = 0;
    // Stops at the first call that is not yet due, so a later call never runs ahead of an earlier
    // one.
    for (; next < calls_.size() && calls_[next].after <= carriedOut; ++next) {
        const Call& call = calls_[next];
        switch (call.kind) {
        case Kind::Percent:
            frontEnd_.showPercent(call.percent);
            break;
        case Kind::Turn:
            if (!frontEnd_.takeTurn()) {
                // Every kept call is dropped, including the ones behind the turn.
                calls_.clear();
                return false;
            }
            break;
        case Kind::BetweenTurns:
            frontEnd_.yieldBetweenTurns();
            break;
        case Kind::PieceFinished:
            frontEnd_.pieceFinished(call.path, call.bytes);
            break;
        }
    }
    // Only the calls already made are removed; the rest wait for a later replay.
    calls_.erase(calls_.begin(), calls_.begin() + std::ptrdiff_t(next));
    return true;
}
