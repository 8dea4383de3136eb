#pragma once

#include "SplitSteps.h"

#include <QString>
#include <cstdint>
#include <optional>

// What a split run reads from its front end. The run calls each of these at the moment it needs
// the value (the tag at every tag test, the output choice and folder for every piece), so a front
// end answers with the current state of its controls, never with a copy taken at the start. They
// are asked on the thread that started the run, and on no other.
class SplitInputs {
public:
    virtual ~SplitInputs() = default;

    virtual int entryCount() const = 0;
    virtual QString entryText(int k) const = 0; // k from 1 to entryCount()
    // A count that changes whenever the entries change, so that the run reads them all again only
    // then; none when the front end keeps no count, and the run reads them after every yield at
    // which they may have changed.
    virtual std::optional<std::uint64_t> entryChanges() const { return std::nullopt; }
    // Why entry k cannot be opened by its text, when the front end could not carry its name
    // unchanged (a name that is not valid text); empty for every other entry.
    virtual QString entryRefusal(int /*k*/) const { return QString(); }
    virtual QString outputFolderText() const = 0;
    virtual QString tagText() const = 0;
    virtual bool splitAtEachTag() const = 0;   // x is 1
    virtual bool splitEveryXthTag() const = 0; // x comes from xText()
    virtual QString xText() const = 0;
    virtual bool saveToOutputFolder() const = 0;
    virtual bool saveBesideInput() const = 0;
    // What the user can do when two inputs of one name would write the same pieces into the
    // output folder: save beside each input instead, in the front end's own words.
    virtual QString clashAdvice() const {
        return QStringLiteral("Save into the folder of the original file instead, so that the "
                              "pieces of each file stay beside it.");
    }
};

// How a split run shows what it does.
class SplitReporter {
public:
    virtual ~SplitReporter() = default;

    virtual void setProgress(int percent) = 0; // 0 to 100
    virtual void setProgressText(const QString& text) = 0;
    virtual void setBusy(bool busy) = 0;
    virtual void showMessage(const QString& text) = 0;
    virtual void reportError(const StepError& error) = 0;
    // A piece was written completely (or, in a dry run, would be): its path and size in bytes.
    virtual void pieceFinished(const QString& /*path*/, std::int64_t /*bytes*/) {}
    // Whether pieceFinished() shows anything: a front end that lists no pieces spares the run
    // making their names.
    virtual bool listsFinishedPieces() const { return true; }
    // Lets the front end handle its pending events: its event loop, if it has one, takes a turn.
    // Answers false when the front end is going away (the window was closed), which ends the run
    // at once. The run yields this way where turnDue() answered true, and otherwise with
    // yieldBetweenTurns().
    virtual bool yield() = 0;
    // Whether a yield now gives an event loop a turn, in which the front end can handle input,
    // show what it was told and look at the pieces on disk. A front end whose event loop takes a
    // turn only now and then (see PacedYields) answers false in between, and one without an event
    // loop always: nothing it answers as SplitInputs changes then, and the run goes on. Until the
    // next turn, the run may make its calls a little later than it cuts, in the same order, while
    // the pieces are written on a thread of their own; before a turn it catches up.
    virtual bool turnDue() { return true; }
    // A yield at which turnDue() answered false: the front end does what it does between turns,
    // which cannot end the run.
    virtual void yieldBetweenTurns() {}
};
