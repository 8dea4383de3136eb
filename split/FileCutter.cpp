#include "FileCutter.h"

#include "Paths.h"
#include "SplitFrontEnd.h"
#include "base/Failure.h"
#include "split/read/LineReader.h"
#include "split/read/TextFileReader.h"
#include "split/write/OverwriteGuard.h"
#include "split/write/PieceBuffer.h"
#include "split/write/PieceWriter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string_view>

namespace {

// Inside a long piece the cutter lets its front end handle events at least this often.
constexpr auto YieldInterval = std::chrono::milliseconds(50);
// The cutter looks at the clock after this many lines, or sooner after this many bytes read, so
// that long lines cannot keep it from looking.
constexpr int LinesPerClockCheck = 1024;
constexpr std::int64_t BytesPerClockCheck = std::int64_t(1) << 20;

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
// its buffer. The cutter's loop is left the tag line that opens the next piece, the line after
// which it looks at the clock, and a line that the piece's buffer has no room for.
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
            at = PieceBuffer<Unit>::putLine(at, line);
        return true;
    }
};

} // namespace

int ProgressPercent(int k, int n, std::int64_t bytesDone, std::int64_t bytesTotal) {
    const double fileShare =
        bytesTotal > 0 ? std::min(1.0, double(bytesDone) / double(bytesTotal)) : 0.0;
    return std::clamp(int(std::floor((k - 1 + fileShare) * 100.0 / n)), 0, 100);
}

FileCutter::FileCutter(const CutContext& context, const QString& path, int k)
    : context_(context), path_(path), base_(RemoveExtension(GetFileName(path))), k_(k),
      replay_(context.frontEnd), step_(SplitStep::ReadInput) {}

void FileCutter::cut() {
    try {
        try {
            std::optional<TextFileReader> reader;
            reading([&] { reader.emplace(path_); });
            context_.writer.resume(reader->size() >= context_.writerThreadFrom, path_);
            reader_ = &*reader;
            context_.guard.beginInput(path_, reader->identity());
            if (reader->format() == TextFormat::Unicode)
                cutLines<char16_t>();
            else
                cutLines<char>();
        } catch (const std::bad_alloc&) {
            throw StepError{step_, OutOfMemoryText(path_)};
        }
        catchUp(true);
    } catch (const StepError&) {
        // A piece command given before this failure failed before it: that one ended the file.
        catchUp(true);
        throw;
    }
}

template <typename Unit> void FileCutter::cutLines() {
    const int x = context_.x;
    LineReader<Unit> lines(*reader_, context_.inputs.tagText());
    PieceBuffer<Unit> piece(context_.writer);
    std::int64_t pieceNumber = 1;
    std::int64_t tagsInPiece = 0;
    lastYield_ = context_.now();
    startPiece(piece, lines, pieceNumber, false);

    PaddedLine<Unit> line;
    bool isTagLine = false;
    int linesToClockCheck = LinesPerClockCheck;
    std::int64_t clockCheckAt = reader_->bytesHandled() + BytesPerClockCheck;
    for (;;) {
        if (reader_->bytesHandled() < clockCheckAt) {
            PieceCopy<Unit> copy{piece.room(), piece.roomEnd(), x - tagsInPiece, linesToClockCheck};
            lines.offerLines(copy);
            piece.filledTo(copy.at);
            tagsInPiece = x - copy.tagsLeft;
            linesToClockCheck = copy.linesLeft;
        }
        const auto step = reading([&] { return lines.next(line, isTagLine); });
        if (step == LineReader<Unit>::Step::Line || step == LineReader<Unit>::Step::LongLineStart) {
            if (isTagLine) {
                if (tagsInPiece == x) {
                    // This tag line opens the next piece, where it is judged again with the tag
                    // read after the yield.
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
            if (context_.now() - lastYield_ >= YieldInterval) {
                yield();
                reading([&] { lines.setTag(context_.inputs.tagText()); });
            }
        }
    }
    finishPiece(piece);
}

// Does what reads the input; a failure of it fails the file at the reading step.
template <typename Action> auto FileCutter::reading(Action action) -> decltype(action()) {
    try {
        return action();
    } catch (const Failure& failure) {
        throw StepError{SplitStep::ReadInput, failure.description()};
    }
}

// Shows what the piece writer has caught up with, after waiting for it all unless the cutter runs
// ahead. Where the writer has a thread, the cutter waits for it only at the end of the file and
// before a yield at which the front end's event loop takes a turn: that turn sees the pieces on
// disk up to there, and what the user changes in it holds from there on, as if the cutter had
// waited all along. A piece command that failed fails the file, at the step it failed at.
void FileCutter::catchUp(bool wait) {
    PieceWriter& writer = context_.writer;
    if (wait)
        writer.wait();
    const std::optional<StepError> failure = writer.failure();
    if (failure)
        writer.wait();
    if (!replay_.replay(writer.carriedOut()))
        throw RunAbandoned{};
    if (failure) {
        replay_.drop();
        throw *failure;
    }
}

// Yields, reads the tag and starts the next piece. With a line in hand (the tag line that opens
// this piece), answers whether the new tag judges it anew, which hands it out again.
template <typename Unit>
bool FileCutter::startPiece(PieceBuffer<Unit>& piece, LineReader<Unit>& lines, std::int64_t number,
                            bool lineInHand) {
    step_ = SplitStep::StartPiece;
    yield(); // [138]
    const QString tag = context_.inputs.tagText();
    bool judgeAgain = false;
    reading([&] {
        if (lineInHand)
            judgeAgain = lines.setTagAndJudgeAgain(tag);
        else
            lines.setTag(tag);
    });
    const QString out = pieceFileName(number); // [140]-[146]
    if (context_.guard.inputsUnread()) {
        // The checks of earlier pieces are done before the guard reads the front end anew.
        context_.writer.wait();
        context_.guard.readInputs();
    }
    piece.start(out, context_.guard); // [148]
    piece.append(Texts<Unit>::header);
    pieceName_ = out;
    step_ = SplitStep::WritePiece;
    return judgeAgain;
}

template <typename Unit> void FileCutter::finishPiece(PieceBuffer<Unit>& piece) {
    piece.finish();
    replay_.pieceFinished(pieceName_, piece.pieceBytes(), context_.writer.given());
    catchUp(!context_.writer.onOwnThread());
}

// The piece's full name. A folder text that is empty names no folder (never the root).
QString FileCutter::pieceFileName(std::int64_t number) const {
    const SplitInputs& inputs = context_.inputs;
    QString stem;
    if (inputs.saveToOutputFolder()) { // [140]
        const QString folder = inputs.outputFolderText();
        if (folder.isEmpty())
            throw StepError{SplitStep::StartPiece, NoOutputFolderText(path_)};
        stem = CollapseDoubledSeparators(folder + PathSeparator + base_); // [142]
    } else if (inputs.saveBesideInput()) {                                // [144]
        const QString folder = GetFolderPath(path_);
        if (folder.isEmpty())
            throw StepError{SplitStep::StartPiece,
                            QStringLiteral("Cannot write the pieces of \"%1\" beside it: its "
                                           "folder is not known.")
                                .arg(path_)};
        stem = CollapseDoubledSeparators(folder + PathSeparator + base_); // [146]
    } else {
        throw StepError{SplitStep::StartPiece, NoOutputFolderText(path_)};
    }
    return stem + QStringLiteral("_split") + QString::number(number) + QStringLiteral(".yml");
}

void FileCutter::yield() {
    PieceWriter& writer = context_.writer;
    replay_.showPercent(
        ProgressPercent(k_, context_.entryCount, reader_->position(), reader_->size()),
        writer.given());
    const bool turn = context_.reporter.turnDue();
    if (turn)
        replay_.takeTurn(writer.given());
    else
        replay_.yieldBetweenTurns(writer.given());
    catchUp(turn || !writer.onOwnThread());
    lastYield_ = context_.now();
}
