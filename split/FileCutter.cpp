#include "FileCutter.h"

#include "Paths.h"
#include "SplitFrontEnd.h"
#include "base/Failure.h"
#include "split/read/TextFileReader.h"
#include "split/read/TextScanner.h"
#include "split/write/OverwriteGuard.h"
#include "split/write/PieceBuffer.h"
#include "split/write/PieceWriter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string_view>

namespace {

// Inside a long piece the cutter lets its front end handle events at least this often, so that a
// window gets a turn of its event loop within a frame or two.
constexpr auto YieldInterval = std::chrono::milliseconds(30);

template <typename Unit> struct Texts;
template <> struct Texts<char> { static constexpr std::string_view header = "---\r\n"; };
template <> struct Texts<char16_t> { static constexpr std::u16string_view header = u"---\r\n"; };

} // namespace

int ProgressPercent(int k, int n, std::int64_t bytesDone, std::int64_t bytesTotal) {
    const double fileShare =
        bytesTotal > 0 ? std::min(1.0, double(bytesDone) / double(bytesTotal)) : 0.0;
    return std::clamp(int(std::floor((k - 1 + fileShare) * 100.0 / n)), 0, 100);
}

FileCutter::FileCutter(const CutContext& context, const QString& path, int k)
    : context_(context), path_(path), base_(RemoveExtension(GetFileName(path))), k_(k),
      listsPieces_(context.reporter.listsFinishedPieces()), replay_(context.frontEnd),
      step_(SplitStep::ReadInput) {}

void FileCutter::cut() {
    try {
        try {
            std::optional<TextFileReader> reader;
            reading([&] { reader.emplace(path_); });
            context_.writer.resume(reader->size() >= context_.writerThreadFrom, path_);
            writerResumed_ = true;
            reader_ = &*reader;
            context_.guard.beginInput(path_, reader->identity());
            if (reader->format() == TextFormat::Unicode)
                cutText<char16_t>();
            else
                cutText<char>();
        } catch (const std::bad_alloc&) {
            throw StepError{step_, OutOfMemoryText(path_)};
        }
        catchUp(true);
    } catch (const StepError&) {
        // A step given before this failure failed before it: that one ended the file. Until the
        // writer resumes for this file, a failure it holds is the last file's, already reported.
        if (writerResumed_)
            catchUp(true);
        throw;
    }
}

template <typename Unit> void FileCutter::cutText() {
    using Step = typename TextScanner<Unit>::Step;
    TextScanner<Unit> text(*reader_, context_.inputs.tagText(), context_.x);
    PieceBuffer<Unit> piece(context_.writer);
    std::int64_t pieceNumber = 1;
    startPiece(piece, text, pieceNumber, false);

    for (;;) {
        switch (reading([&] { return text.next(piece); })) {
        case Step::Cut:
            // The tag line in hand opens the next piece, where it is judged again with the tag
            // read after the yield.
            finishPiece(piece);
            startPiece(piece, text, ++pieceNumber, true);
            break;
        case Step::Span:
            // The clock is read here rather than at every yield, which most pieces make: the
            // first span after a yield starts the time to the next.
            if (yieldedSinceSpan_) {
                lastYield_ = context_.now();
                yieldedSinceSpan_ = false;
            } else if (context_.now() - lastYield_ >= YieldInterval) {
                try {
                    yield();
                } catch (const RunAbandoned&) {
                    // The front end went away in the middle of a piece. What was written of it
                    // ends at a line break and would pass for the whole piece: it goes, and the
                    // pieces finished before it stay.
                    piece.discard();
                    throw;
                }
                reading([&] { text.setTag(context_.inputs.tagText()); });
            }
            break;
        case Step::End:
            finishPiece(piece);
            return;
        }
    }
}

// Does what reads the input; a failure of it fails the file at the reading step.
template <typename Action> auto FileCutter::reading(Action action) -> decltype(action()) {
    try {
        return action();
    } catch (const Failure& failure) {
        throw StepError{SplitStep::ReadInput, failure.description()};
    }
}

// Shows what the piece writer has caught up with. At a turn of the front end's event loop the
// cutter waits for everything it gave, so that the turn sees the pieces on disk up to there and
// what the user changes in it holds from there on, as if the cutter had waited all along;
// otherwise it waits for nothing where the writer has a thread, and carries out what it gave
// where it has none. A step that failed fails the file, at the step it failed at.
void FileCutter::catchUp(bool turn) {
    PieceWriter& writer = context_.writer;
    if (turn)
        writer.wait();
    else
        writer.carryOutGiven();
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

// Yields, reads the tag and starts the next piece: a piece that a tag line opens, or the first.
template <typename Unit>
void FileCutter::startPiece(PieceBuffer<Unit>& piece, TextScanner<Unit>& text, std::int64_t number,
                            bool opensWithTagLine) {
    step_ = SplitStep::StartPiece;
    yield(); // [138]
    const QString tag = context_.inputs.tagText();
    reading([&] {
        if (opensWithTagLine)
            text.openPiece(tag);
        else
            text.setTag(tag);
    });
    const PieceName name(pieceStem(), number); // [140]-[146]
    if (context_.guard.inputsUnread()) {
        // The checks of earlier pieces are done before the guard reads the front end anew.
        context_.writer.wait();
        context_.guard.readInputs();
    }
    piece.start(name, context_.guard); // [148]
    piece.append(Texts<Unit>::header);
    pieceName_ = name;
    step_ = SplitStep::WritePiece;
}

// The front end hears of the piece when the writer has caught up with it: at the yield before the
// next piece, or at the end of the file.
template <typename Unit> void FileCutter::finishPiece(PieceBuffer<Unit>& piece) {
    piece.finish();
    if (listsPieces_)
        replay_.pieceFinished(pieceName_.stem().text, pieceName_.number(), piece.pieceBytes(),
                              context_.writer.given());
}

// The stem of the piece's name, made again only when the output choice or folder changed. A
// folder text that is empty names no folder (never the root).
const PieceStem& FileCutter::pieceStem() {
    const SplitInputs& inputs = context_.inputs;
    QString folder;
    bool inFolder = false;
    if (inputs.saveToOutputFolder()) { // [140]
        folder = WithPlatformSeparators(inputs.outputFolderText());
        if (folder.isEmpty())
            throw StepError{SplitStep::StartPiece, NoOutputFolderText(path_)};
        inFolder = true;
    } else if (inputs.saveBesideInput()) { // [144]
        if (stem_ != nullptr && !stemInFolder_)
            return *stem_;
        folder = GetFolderPath(path_);
        if (folder.isEmpty())
            throw StepError{SplitStep::StartPiece,
                            QStringLiteral("Cannot write the pieces of \"%1\" beside it: its "
                                           "folder is not known.")
                                .arg(path_)};
    } else {
        throw StepError{SplitStep::StartPiece, NoOutputFolderText(path_)};
    }
    if (stem_ == nullptr || stemInFolder_ != inFolder || (inFolder && folder != stemFolder_)) {
        // [142], [146]
        stem_ = &context_.writer.stem(CollapseDoubledSeparators(folder + PathSeparator + base_) +
                                      QStringLiteral("_split"));
        stemInFolder_ = inFolder;
        stemFolder_ = folder;
    }
    return *stem_;
}

void FileCutter::yield() {
    PieceWriter& writer = context_.writer;
    // The front end shows only progress that grows, so a share that did not is not kept. It
    // changes only as the file is read on.
    if (reader_->position() != percentAt_) {
        percentAt_ = reader_->position();
        const int percent = ProgressPercent(k_, context_.entryCount, percentAt_, reader_->size());
        if (percent > lastPercent_) {
            replay_.showPercent(percent, writer.given());
            lastPercent_ = percent;
        }
    }
    const bool turn = context_.reporter.turnDue();
    if (turn)
        replay_.takeTurn(writer.given());
    else
        replay_.yieldBetweenTurns(writer.given());
    catchUp(turn);
    yieldedSinceSpan_ = true;
}
