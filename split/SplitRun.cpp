/*
 * Drives one split run: run refuses a second run while one is in progress, checkedX checks the
 * front end's settings and finds x, and splitEntries cuts the listed files in list order, one
 * FileCutter each. Before each file the run shows progress, yields to the front end and marks
 * itself busy; a StepError is reported and counted as a failed file, while a false yield or
 * RunAbandoned ends the run. AtScopeEnd guards clear the busy state, the running flag and the
 * guard pointer however the run ends. After every turn of the event loop the OverwriteGuard is
 * told the inputs may have changed.
 */
#include "SplitRun.h"

#include "Paths.h"
#include "base/Failure.h"
#include "base/NumberText.h"
#include "split/write/OverwriteGuard.h"
#include "split/write/PieceWriter.h"

#include <optional>
#include <utility>

namespace {

// Does `action` when the scope ends, however it ends.
template <typename Action> class AtScopeEnd {
public:
    explicit AtScopeEnd(Action action) : action_(std::move(action)) {}
    // Copying is deleted so the action runs exactly once.
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;
    ~AtScopeEnd() { action_(); }

private:
    Action action_;
};

} // namespace

SplitRun::SplitRun(const SplitInputs& inputs, SplitReporter& reporter)
    : inputs_(inputs), reporter_(reporter) {}

SplitOutcome SplitRun::run() {
    // A front end yielding to its event loop can call run again mid-run; this returns at once,
    // leaving the running run's state untouched.
    if (splitting_) // [100]
        return SplitOutcome::AlreadyRunning;
    splitting_ = true; // [102]
    busy_ = false;
    // Whatever ends the run, even a failure no step reports, the front end is left idle: ready
    // for the next run, and without the busy pointer this run set.
    const AtScopeEnd idle([this]() noexcept {
        // busy_ is true only if the run set the busy pointer and did not clear it; the lambda is
        // noexcept because it runs in a destructor, perhaps during unwinding.
        if (busy_)
            setBusy(false);
        splitting_ = false; // [200]
    });
    // Reset before the checks, so a refused run reports no failed files.
    failedFiles_ = 0;
    progress_ = 0;
    if (const std::optional<int> x = checkedX())
        return splitEntries(*x);
    return SplitOutcome::Refused;
}

// The checks run in a fixed order and only the first that fails shows its message. A missing
// output folder is accepted when pieces may be saved beside their inputs. Split at each tag gives
// x = 1; every xth tag with the text "3" gives 3; a text that does not convert is reported under
// step ConvertX.
std::optional<int> SplitRun::checkedX() {
    if (inputs_.entryCount() == 0) { // [104]
        reporter_.showMessage(SplitMessages::NoFiles);
        return std::nullopt;
    }
    const bool folderExists =
        IsExistingFolder(WithPlatformSeparators(inputs_.outputFolderText())); // [106]
    if (!folderExists && !inputs_.saveBesideInput()) {
        reporter_.showMessage(SplitMessages::NoFolder);
        return std::nullopt;
    }
    if (inputs_.tagText().isEmpty()) { // [108]
        reporter_.showMessage(SplitMessages::NoTag);
        return std::nullopt;
    }
    if (!inputs_.saveToOutputFolder() && !inputs_.saveBesideInput()) {
        reporter_.showMessage(SplitMessages::NoOutputChoice);
        return std::nullopt;
    }
    int x = 0;
    if (inputs_.splitAtEachTag()) {          // [110]
        x = 1;                               // [112]
    } else if (inputs_.splitEveryXthTag()) { // [114]
        try {
            x = ConvertToInteger16(inputs_.xText()); // [116]
        } catch (const Failure& failure) {
            reporter_.reportError({SplitStep::ConvertX, failure.description()});
            return std::nullopt;
        }
    }
    // Catches zero and negative numbers, and neither split option chosen, which leaves x at 0.
    if (x < 1) {
        reporter_.showMessage(SplitMessages::BadX);
        return std::nullopt;
    }
    return x;
}

SplitOutcome SplitRun::splitEntries(int x) {
    // The count is taken once; the list may shrink while the run yields.
    const int n = inputs_.entryCount(); // [118]
    PieceWriter writer(*pieces_);
    OverwriteGuard guard(inputs_, writer);
    guard_ = &guard;
    // The guard lives only in this scope, so takeTurn must not reach it afterwards.
    const AtScopeEnd noGuard([this]() noexcept { guard_ = nullptr; });
    const CutContext context{inputs_, reporter_,         *this, writer, guard,
                             now_,    writerThreadFrom_, x,     n};
    bool abandoned = false;
    for (int k = 1; k <= n && !abandoned; ++k) {
        if (k > inputs_.entryCount()) { // [120]
            // The list was cut short while the run yielded: what is gone is not split.
            const int left = n - k + 1;
            reporter_.reportError(
                {SplitStep::TakeEntry,
                 left == 1 ? QStringLiteral("1 listed file was not split: it was removed from "
                                            "the list during the run.")
                           : QStringLiteral("%1 listed files were not split: they were removed "
                                            "from the list during the run.")
                                 .arg(left)});
            failedFiles_ += left;
            break;
        }
        // Text and refusal are read before the yield, so the file cut is the one named in the
        // progress text.
        const QString path = WithPlatformSeparators(inputs_.entryText(k));
        const QString refusal = inputs_.entryRefusal(k);
        showPercent(ProgressPercent(k, n, 0, 1));                                       // [122]
        reporter_.setProgressText(SplitMessages::ProcessingPrefix + GetFileName(path)); // [124]
        if (!yieldToFrontEnd()) {                                                       // [126]
            abandoned = true;
            break;
        }
        setBusy(true); // [128]
        try {
            // A refused entry goes through the same report and count as a failed cut.
            if (!refusal.isEmpty())
                throw StepError{SplitStep::ReadInput, refusal};
            FileCutter(context, path, k).cut(); // [130]-[182]
        } catch (const StepError& failure) {
            reporter_.reportError(failure);
            guard.inputsMayHaveChanged(); // while the report was shown
            ++failedFiles_;
        } catch (const RunAbandoned&) {
            abandoned = true;
        }
    }
    // Done is shown only when the run was not abandoned.
    setBusy(false);                                     // [186]
    reporter_.setProgress(0);                           // [188]
    reporter_.setProgressText(SplitMessages::RestText); // [190]
    if (abandoned)
        return SplitOutcome::Abandoned;
    reporter_.showMessage(SplitMessages::Done); // [192]
    return SplitOutcome::Finished;
}

// A yield between turns cannot end the run, so it always answers true.
bool SplitRun::yieldToFrontEnd() {
    if (reporter_.turnDue())
        return takeTurn();
    reporter_.yieldBetweenTurns();
    return true;
}

bool SplitRun::takeTurn() {
    const bool goesOn = reporter_.yield();
    // guard_ is null outside splitEntries, when there is no guard to tell.
    if (guard_)
        guard_->inputsMayHaveChanged();
    return goesOn;
}

void SplitRun::showPercent(int percent) {
    // Progress only moves forward: 40 followed by 30 leaves 40 shown.
    if (percent > progress_) {
        progress_ = percent;
        reporter_.setProgress(percent);
    }
}

void SplitRun::setBusy(bool busy) {
    // Recorded so that the end-of-run action knows whether to clear it.
    busy_ = busy;
    reporter_.setBusy(busy);
}
