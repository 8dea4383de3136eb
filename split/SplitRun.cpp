#include "SplitRun.h"

#include "LineReader.h"
#include "Paths.h"
#include "PieceClaims.h"
#include "PieceWriter.h"
#include "TextFile.h"
#include "base/Failure.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>

namespace {

// Inside a long piece the run lets its front end handle events at least this often.
constexpr auto YieldInterval = std::chrono::milliseconds(50);
// The run looks at the clock after this many lines, or sooner after this many bytes read, so
// that long lines cannot keep it from looking.
constexpr int LinesPerClockCheck = 1024;
constexpr std::int64_t BytesPerClockCheck = std::int64_t(1) << 20;

// The failure of one input file: reported once, with the step it happened at, and the rest of
// the file is left alone.
struct FileFailure {
    int line;
    QString description;
};

// The front end went away during the run.
struct RunAbandoned {};

template <typename Unit> struct Texts;
template <> struct Texts<char> {
    static constexpr std::string_view separator = "---";
    static constexpr std::string_view header = "---\r\n";
    static constexpr std::string_view lineBreak = "\r\n";
};
template <> struct Texts<char16_t> {
    static constexpr std::u16string_view separator = u"---";
    static constexpr std::u16string_view header = u"---\r\n";
    static constexpr std::u16string_view lineBreak = u"\r\n";
};

// The lines that need nothing but a copy to the piece in work, taken while the line reader walks
// its buffer. The run's loop is left the tag line that opens the next piece, the line after which
// it looks at the clock, and a line that the piece's buffer has no room for.
template <typename Unit> struct PieceCopy {
    Unit* at;
    Unit* end;
    std::int64_t tagsLeft; // tag lines the piece still takes
    int linesLeft;         // lines to the next look at the clock

    bool take(const PaddedLine<Unit>& line, bool isTagLine) {
        const std::basic_string_view<Unit> text = line.text();
        if ((isTagLine && tagsLeft == 0) || linesLeft == 1 ||
            text.size() + 2 > std::size_t(end - at))
            return false;
        --linesLeft;
        tagsLeft -= isTagLine;
        if (text != Texts<Unit>::separator)
            at = TextFileWriter<Unit>::putLine(at, line);
        return true;
    }
};

} // namespace

class SplitRun::FileCutter {
public:
    FileCutter(SplitRun& run, const QString& path, int x, int k, int n, PieceClaims& claims,
               PieceWriter& writer)
        : run_(run), path_(path), base_(RemoveExtension(GetFileName(path))), x_(x), k_(k), n_(n),
          claims_(claims), writer_(writer) {}

    // Cuts one input file into its pieces. Throws FileFailure or RunAbandoned.
    void cut() {
        try {
            try {
                std::optional<TextFileReader> reader;
                reading([&] { reader.emplace(path_); });
                writer_.resume(reader->size() >= run_.writerThreadFrom_);
                reader_ = &*reader;
                claims_.beginInput(path_, reader->identity());
                if (reader->format() == TextFormat::Unicode)
                    cutLines<char16_t>();
                else
                    cutLines<char>();
            } catch (const std::bad_alloc&) {
                throw FileFailure{step_, outOfMemory()};
            }
            catchUp(true);
        } catch (const FileFailure&) {
            // A piece command given before this failure failed before it: that one ended the
            // file.
            catchUp(true);
            throw;
        }
    }

private:
    template <typename Unit> void cutLines() {
        LineReader<Unit> lines(*reader_, run_.in_.tagText());
        TextFileWriter<Unit> piece(writer_);
        std::int64_t pieceNumber = 1;
        std::int64_t tagsInPiece = 0;
        lastYield_ = run_.now_();
        startPiece(piece, lines, pieceNumber, false);

        PaddedLine<Unit> line;
        bool isTagLine = false;
        int linesToClockCheck = LinesPerClockCheck;
        std::int64_t clockCheckAt = reader_->bytesHandled() + BytesPerClockCheck;
        for (;;) {
            if (reader_->bytesHandled() < clockCheckAt) {
                PieceCopy<Unit> copy{piece.room(), piece.roomEnd(), x_ - tagsInPiece,
                                     linesToClockCheck};
                lines.offerLines(copy);
                piece.filledTo(copy.at);
                tagsInPiece = x_ - copy.tagsLeft;
                linesToClockCheck = copy.linesLeft;
            }
            const auto step = reading([&] { return lines.next(line, isTagLine); });
            if (step == LineReader<Unit>::Step::Line ||
                step == LineReader<Unit>::Step::LongLineStart) {
                if (isTagLine) {
                    if (tagsInPiece == x_) {
                        // This tag line opens the next piece, where it is judged again with the
                        // tag read after the yield.
                        finishPiece(piece);
                        ++pieceNumber;
                        tagsInPiece = 0;
                        if (startPiece(piece, lines, pieceNumber, true))
                            continue;
                    }
                    ++tagsInPiece;
                }
                if (step == LineReader<Unit>::Step::Line && line.text() != Texts<Unit>::separator)
                    piece.appendLine(line);
            } else if (step == LineReader<Unit>::Step::LongLinePart) {
                piece.append(line.text());
            } else if (step == LineReader<Unit>::Step::LongLineEnd) {
                piece.append(Texts<Unit>::lineBreak);
            } else if (step == LineReader<Unit>::Step::End) {
                break;
            }
            if (--linesToClockCheck == 0 || reader_->bytesHandled() >= clockCheckAt) {
                linesToClockCheck = LinesPerClockCheck;
                clockCheckAt = reader_->bytesHandled() + BytesPerClockCheck;
                if (run_.now_() - lastYield_ >= YieldInterval) {
                    yield();
                    reading([&] { lines.setTag(run_.in_.tagText()); });
                }
            }
        }
        finishPiece(piece);
    }

    // Does what reads the input; a failure of it fails the file at [132].
    template <typename Action> std::invoke_result_t<Action> reading(Action action) {
        try {
            return action();
        } catch (const Failure& failure) {
            throw FileFailure{132, failure.description()};
        }
    }

    // What the front end is shown while a file is cut. Each is kept until the piece writer has
    // carried out every command given before it, so that the front end sees it at the point it
    // would if every command were carried out when given, and never sees what comes after a
    // command that failed. Where the writer has a thread, the front end is shown them in order as
    // the writer catches up, and the run waits for it only at the end of the file and before a
    // yield at which the front end's event loop takes a turn: that turn sees the pieces on disk
    // up to there, and what the user changes in it holds from there on, as if the run had waited
    // all along.
    struct Shown {
        enum class Kind { Progress, Turn, BetweenTurns, PieceFinished } kind;
        int percent = 0;
        QString piece;
        std::int64_t bytes = 0;
        std::uint64_t after = 0; // commands given before it
    };

    void show(Shown::Kind kind, int percent = 0, const QString& piece = QString(),
              std::int64_t bytes = 0) {
        shown_.push_back({kind, percent, piece, bytes, writer_.given()});
    }

    // Shows what the piece writer has caught up with, after waiting for it all unless the run
    // cuts ahead. A piece command that failed fails the file, at the step it failed at: creating
    // the piece or writing it.
    void catchUp(bool wait) {
        try {
            if (wait)
                writer_.wait();
            if (writer_.failed()) {
                writer_.wait();
                showCaughtUp();
                shown_.clear();
                writer_.throwFailure();
            }
            showCaughtUp();
        } catch (const PieceFailure& failure) {
            step_ = failure.step == PieceFailure::Step::Create ? 148 : 158;
            try {
                std::rethrow_exception(failure.error);
            } catch (const Failure& inner) {
                throw FileFailure{step_, inner.description()};
            } catch (const std::bad_alloc&) {
                throw FileFailure{step_, outOfMemory()};
            }
        }
    }

    void showCaughtUp() {
        const std::uint64_t done = writer_.carriedOut();
        std::size_t next = 0;
        for (; next < shown_.size() && shown_[next].after <= done; ++next) {
            const Shown& shown = shown_[next];
            if (shown.kind == Shown::Kind::Progress) {
                run_.showPercent(shown.percent);
            } else if (shown.kind == Shown::Kind::Turn) {
                if (!run_.takeTurn(claims_)) {
                    shown_.clear();
                    throw RunAbandoned{};
                }
            } else if (shown.kind == Shown::Kind::BetweenTurns) {
                run_.out_.yieldBetweenTurns();
            } else {
                run_.out_.pieceFinished(shown.piece, shown.bytes);
            }
        }
        shown_.erase(shown_.begin(), shown_.begin() + std::ptrdiff_t(next));
    }

    QString outOfMemory() const {
        return QStringLiteral("Not enough memory to split \"%1\".").arg(path_);
    }

    FileFailure noOutputFolder() const {
        return {148,
                QStringLiteral("No output folder is chosen for the pieces of \"%1\".").arg(path_)};
    }

    // Yields, reads the tag and starts the next piece. With a line in hand (the tag line that
    // opens this piece), answers whether the new tag judges it anew, which hands it out again.
    template <typename Unit>
    bool startPiece(TextFileWriter<Unit>& piece, LineReader<Unit>& lines, std::int64_t number,
                    bool lineInHand) {
        step_ = 148;
        yield(); // [138]
        const QString tag = run_.in_.tagText();
        bool judgeAgain = false;
        reading([&] {
            if (lineInHand)
                judgeAgain = lines.setTagAndJudgeAgain(tag);
            else
                lines.setTag(tag);
        });
        const QString out = pieceFileName(number); // [140]-[146]
        claims_.readInputs();
        piece.start(out, claims_); // [148]
        piece.append(Texts<Unit>::header);
        pieceName_ = out;
        step_ = 158;
        return judgeAgain;
    }

    template <typename Unit> void finishPiece(TextFileWriter<Unit>& piece) {
        piece.finish();
        show(Shown::Kind::PieceFinished, 0, pieceName_, piece.pieceBytes());
        catchUp(!writer_.onOwnThread());
    }

    // The piece's full name. A folder text that is empty names no folder (never the root).
    QString pieceFileName(std::int64_t number) const {
        QString stem;
        if (run_.in_.saveToOutputFolder()) { // [140]
            const QString folder = run_.in_.outputFolderText();
            if (folder.isEmpty())
                throw noOutputFolder();
            stem = CollapseDoubledSeparators(folder + PathSeparator + base_); // [142]
        } else if (run_.in_.saveBesideInput()) {                              // [144]
            const QString folder = GetFolderPath(path_);
            if (folder.isEmpty())
                throw FileFailure{148, QStringLiteral("Cannot write the pieces of \"%1\" beside "
                                                      "it: its folder is not known.")
                                           .arg(path_)};
            stem = CollapseDoubledSeparators(folder + PathSeparator + base_); // [146]
        } else {
            throw noOutputFolder();
        }
        return stem + QStringLiteral("_split") + QString::number(number) + QStringLiteral(".yml");
    }

    void yield() {
        show(Shown::Kind::Progress,
             run_.progressPercent(k_, n_, reader_->position(), reader_->size()));
        const bool turn = run_.out_.turnDue();
        show(turn ? Shown::Kind::Turn : Shown::Kind::BetweenTurns);
        catchUp(turn || !writer_.onOwnThread());
        lastYield_ = run_.now_();
    }

    SplitRun& run_;
    const QString& path_;
    const QString base_; // the input's name without its extension, which every piece carries
    const int x_;
    const int k_;
    const int n_;
    PieceClaims& claims_;
    PieceWriter& writer_;
    std::vector<Shown> shown_;
    TextFileReader* reader_ = nullptr;
    Clock::time_point lastYield_;
    QString pieceName_;
    int step_ = 132; // where an allocation failure is reported
};

SplitRun::SplitRun(const SplitInputs& inputs, SplitReporter& reporter)
    : in_(inputs), out_(reporter) {}

SplitOutcome SplitRun::run() {
    if (splitting_) // [100]
        return SplitOutcome::AlreadyRunning;
    splitting_ = true; // [102]
    failedFiles_ = 0;
    progress_ = 0;
    SplitOutcome outcome = SplitOutcome::Refused;
    if (const std::optional<int> x = checkedX())
        outcome = splitEntries(*x);
    splitting_ = false; // [200]
    return outcome;
}

std::optional<int> SplitRun::checkedX() {
    if (in_.entryCount() == 0) { // [104]
        out_.showMessage(SplitMessages::NoFiles);
        return std::nullopt;
    }
    const bool folderExists = IsExistingFolder(in_.outputFolderText()); // [106]
    if (!folderExists && !in_.saveBesideInput()) {
        out_.showMessage(SplitMessages::NoFolder);
        return std::nullopt;
    }
    if (in_.tagText().isEmpty()) { // [108]
        out_.showMessage(SplitMessages::NoTag);
        return std::nullopt;
    }
    if (!in_.saveToOutputFolder() && !in_.saveBesideInput()) {
        out_.showMessage(SplitMessages::NoOutputChoice);
        return std::nullopt;
    }
    int x = 0;
    if (in_.splitAtEachTag()) {          // [110]
        x = 1;                           // [112]
    } else if (in_.splitEveryXthTag()) { // [114]
        try {
            x = ConvertToInteger16(in_.xText()); // [116]
        } catch (const Failure& failure) {
            out_.reportError({failure.description(), 116});
            return std::nullopt;
        }
    }
    if (x < 1) {
        out_.showMessage(SplitMessages::BadX);
        return std::nullopt;
    }
    return x;
}

SplitOutcome SplitRun::splitEntries(int x) {
    const int n = in_.entryCount(); // [118]
    PieceClaims claims(in_);
    PieceWriter writer(*pieces_);
    bool abandoned = false;
    for (int k = 1; k <= n && !abandoned; ++k) {
        if (k > in_.entryCount()) { // [120]
            // The list was cut short while the run yielded: what is gone is not split.
            const int left = n - k + 1;
            out_.reportError(
                {left == 1 ? QStringLiteral("1 listed file was not split: it was removed from "
                                            "the list during the run.")
                           : QStringLiteral("%1 listed files were not split: they were removed "
                                            "from the list during the run.")
                                 .arg(left),
                 120});
            failedFiles_ += left;
            break;
        }
        const QString path = in_.entryText(k);
        const QString refusal = in_.entryRefusal(k);
        showProgress(k, n, 0, 1);                                                  // [122]
        out_.setProgressText(SplitMessages::ProcessingPrefix + GetFileName(path)); // [124]
        if (!yieldToFrontEnd(claims)) {                                            // [126]
            abandoned = true;
            break;
        }
        out_.setBusy(true); // [128]
        try {
            if (!refusal.isEmpty())
                throw FileFailure{132, refusal};
            FileCutter(*this, path, x, k, n, claims, writer).cut(); // [130]-[182]
        } catch (const FileFailure& failure) {
            out_.reportError({failure.description, failure.line});
            claims.inputsMayHaveChanged(); // while the report was shown
            ++failedFiles_;
        } catch (const RunAbandoned&) {
            abandoned = true;
        }
    }
    out_.setBusy(false);                           // [186]
    out_.setProgress(0);                           // [188]
    out_.setProgressText(SplitMessages::RestText); // [190]
    if (abandoned)
        return SplitOutcome::Abandoned;
    out_.showMessage(SplitMessages::Done); // [192]
    return SplitOutcome::Finished;
}

bool SplitRun::yieldToFrontEnd(PieceClaims& claims) {
    if (out_.turnDue())
        return takeTurn(claims);
    out_.yieldBetweenTurns();
    return true;
}

bool SplitRun::takeTurn(PieceClaims& claims) {
    const bool goesOn = out_.yield();
    claims.inputsMayHaveChanged();
    return goesOn;
}

// The share of the whole run that is done: the files before entry k, and the part of entry k
// read so far.
int SplitRun::progressPercent(int k, int n, std::int64_t bytesDone, std::int64_t bytesTotal) {
    const double fileShare =
        bytesTotal > 0 ? std::min(1.0, double(bytesDone) / double(bytesTotal)) : 0.0;
    return std::clamp(int(std::floor((k - 1 + fileShare) * 100.0 / n)), 0, 100);
}

void SplitRun::showProgress(int k, int n, std::int64_t bytesDone, std::int64_t bytesTotal) {
    showPercent(progressPercent(k, n, bytesDone, bytesTotal));
}

// The progress shown never goes back within a run.
void SplitRun::showPercent(int percent) {
    if (percent > progress_) {
        progress_ = percent;
        out_.setProgress(percent);
    }
}
