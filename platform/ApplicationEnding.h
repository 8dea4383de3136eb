#pragma once

#include <chrono>
#include <optional>

// Closing the main window ends the program at once, also in the middle of a long operation (a
// split run, a folder scan, the scrambling of the sample record). Those operations give the event
// loop a turn now and then; when they get control back and the program is ending, they stop
// without touching anything more.
void EndApplication();
bool ApplicationIsEnding();
// Gives the event loop a turn; answers false when the program is ending.
bool YieldToEventLoop();

// The yields of one long operation that yields far more often than the screen shows frames (a
// split run yields at every piece, a folder scan at every folder). A turn of the event loop costs
// little when nothing waits, but a repaint at every piece costs more than the piece. So the first
// yield gives the event loop a turn, and each later one only when a frame's time has passed since
// the last turn: input, a close and repaints wait at most that long (plus the time to the
// operation's next yield), and whatever the operation showed in between is painted once, at that
// turn. A yield between turns only looks at the clock.
class PacedYields {
public:
    using Clock = std::chrono::steady_clock;
    using ClockReader = Clock::time_point (*)();

    // The clock that tells when a frame's time has passed (as the split run's clock tells it when
    // to yield); tests give one of their own, which they move on as they like.
    void setClock(ClockReader now) { now_ = now; }

    // Answers false when the program is ending.
    bool yield();
    // Whether a yield now would give the event loop a turn. Until one does, nothing the user does
    // is handled and the program does not start to end.
    bool turnDue() const;

private:
    ClockReader now_ = &Clock::now;
    std::optional<Clock::time_point> lastTurn_; // none before the first turn
    Clock::duration frame_{};
};

// Tests that close a window start the next case with a program that is not ending.
void ResetApplicationEndingForTesting();
