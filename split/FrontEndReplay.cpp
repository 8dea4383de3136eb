#include "FrontEndReplay.h"

#include "split/write/PieceFiles.h"

bool FrontEndReplay::replay(std::uint64_t carriedOut) {
    for (; first_ < calls_.size() && calls_[first_].after <= carriedOut; ++first_) {
        const Call& call = calls_[first_];
        switch (call.kind) {
        case Kind::Percent:
            frontEnd_.showPercent(call.percent);
            break;
        case Kind::Turn:
            if (!frontEnd_.takeTurn()) {
                drop();
                return false;
            }
            break;
        case Kind::BetweenTurns:
            frontEnd_.yieldBetweenTurns();
            break;
        case Kind::PieceFinished:
            frontEnd_.pieceFinished(call.number < 0 ? *call.name
                                                    : PieceName::text(*call.name, call.number),
                                    call.bytes);
            break;
        }
    }
    // The calls made are let go once they are most of what is kept, so that keeping many costs
    // no more than making them.
    if (first_ == calls_.size()) {
        calls_.clear();
        paths_.clear();
        first_ = 0;
    } else if (first_ > 1024 && first_ > calls_.size() / 2) {
        calls_.erase(calls_.begin(), calls_.begin() + std::ptrdiff_t(first_));
        first_ = 0;
    }
    return true;
}
