#pragma once

#include "BlockScan.h"
#include "TagMatcher.h"
#include "TextFileReader.h"
#include "split/TextRun.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

// The bytes of the file a scanner reads at a time: about a quarter megabyte, which keeps what is
// scanned and copied in the processor's cache. Tests make it smaller, so that their lines are
// long ones.
std::size_t ScanSpanBytes();
void SetScanSpanBytes(std::size_t bytes);

// Walks the text of an input file for the split: hands the text out in runs to a sink, leaves out
// the separator lines ("---" alone on a line), and stops where a tag line opens the next piece.
// A line ends at CR LF or at a lone LF; a lone CR stays inside its line. A final line break adds
// no empty line, and an empty file is one empty line.
//
// The text is read in spans (ScanSpanBytes()) into a buffer and scanned in blocks (BlockScan.h) for
// separator lines and tag candidates; each candidate is judged by the tag matcher, and the start
// of a line is looked for only where a tag line opens a piece. The text between two such places,
// often a whole span of lines, goes out as one run.
//
// The scanner counts the tag lines of the piece in work: a piece takes x of them, and the next
// tag line opens the next piece (Step::Cut). A line counts once, however many tags it holds.
//
// The buffer never grows with a line. A line too long for it is handed out in parts as it is
// read when it surely stays in the piece in work: when the piece still takes a tag line, or the
// line already counted. Otherwise it may be the tag line that opens the next piece, which only
// its end can tell: the scanner reads on to the end of the line (or to its first tag), keeping
// only its last units for the tag test, then goes back to its start and reads it again. Reading
// hands back control after every span (Step::Span), so the caller can attend to its front end
// however long the line.
template <typename Unit> class TextScanner {
public:
    enum class Step {
        Cut,  // a tag line starts here that the piece in work has no room for: the next piece
              // opens with it; see openPiece()
        Span, // a span of the file was read
        End,  // the text is done
    };

    // The units a span reads, and the units the buffer holds: a line of more than
    // bufferUnits() - readUnits() units is a long line.
    static std::ptrdiff_t readUnits() { return std::ptrdiff_t(ScanSpanBytes() / sizeof(Unit)); }
    static std::ptrdiff_t bufferUnits() { return 4 * readUnits(); }

    // `x`: the tag lines a piece takes.
    TextScanner(TextFileReader& file, const QString& tag, std::int64_t x)
        : file_(file), tag_(tag), scan_(BlockScanFor<Unit>(ActiveScanKernel())),
          readUnits_(readUnits()), bufferUnits_(bufferUnits()), x_(x), tagsLeft_(x) {
        found_.lastHigh = NoMark;
        fitTag();
    }

    // Hands the text up to the next step to `sink`.append(TextRun<Unit>), which puts it into the
    // piece in work, and answers the step.
    template <typename Sink> Step next(Sink& sink);

    // A new tag holds from the next tag test on. A long line being judged is judged anew.
    void setTag(const QString& tag) {
        if (!tag_.setTag(tag))
            return;
        fitTag();
        if (state_ == State::Judging)
            restartAt(lineStart_, State::Judging);
    }

    // After Step::Cut: the next piece was started, and `tag` read for it. The tag line that opens
    // it counts in it, unless the tag changed: then that line is judged anew with it, as is
    // everything after it.
    void openPiece(const QString& tag);

    // Where in the file the text read so far ends, for the progress shown.
    std::int64_t position() const { return file_.position(); }

private:
    enum class State {
        Normal,
        Judging, // reading on to the end of a long line, or to its first tag
    };

    static constexpr std::ptrdiff_t NoMark = std::numeric_limits<std::ptrdiff_t>::min() / 2;
    // A separator is told up to 5 units from its start: a block is scanned only where that
    // much text follows, until the file ends.
    static constexpr std::ptrdiff_t Lookahead = 8;
    // Room behind the text, kept zero: the scan reads past the text's end, and runs are copied
    // in vectors that may too.
    static constexpr std::ptrdiff_t AheadRoom = std::ptrdiff_t(ScanBlock + TextRun<Unit>::Slack);

    void fitTag();
    void allocate(std::ptrdiff_t behind);
    std::ptrdiff_t scanLimit() const;
    bool isTagEnd(std::ptrdiff_t colon) const {
        return tag_.endsWithTag(text_ + validStart_, text_ + colon);
    }
    // Whether the marked line holds `at`.
    bool inMarkedLine(std::ptrdiff_t at) const;
    TextRun<Unit> run(std::ptrdiff_t from, std::ptrdiff_t to) const {
        return {text_ + from, text_ + to};
    }
    template <typename Sink> void atTheEnd(Sink& sink);
    template <typename Sink> void refill(Sink& sink);
    void readMore(std::ptrdiff_t keepFrom, std::ptrdiff_t anchor);
    void findLineEnd(std::ptrdiff_t from);
    void checkFirstLine();
    void judgedNoTag();
    void restartAt(std::int64_t position, State state);
    std::int64_t filePosition(std::ptrdiff_t at) const {
        return file_.position() - file_.bytesOf(text_ + at, std::size_t(end_ - at));
    }
    static const Unit* findLast(const Unit* from, const Unit* to, Unit unit);
    static const Unit* findFirst(const Unit* from, const Unit* to, Unit unit);

    TextFileReader& file_;
    TagMatcher<Unit> tag_;
    const BlockScanFunctions<Unit> scan_;
    const std::ptrdiff_t readUnits_;
    const std::ptrdiff_t bufferUnits_;
    ScanSetup<Unit> setup_;
    std::ptrdiff_t behind_ = 0; // units kept before the text still needed

    std::unique_ptr<Unit[]> storage_;
    std::ptrdiff_t behindRoom_ = 0;
    Unit* text_ = nullptr; // the text, behindRoom_ units into storage_
    // Indices into text_. Text before validStart_ is not the file's.
    std::ptrdiff_t validStart_ = 0;
    std::ptrdiff_t end_ = 0;     // the end of the text read
    std::ptrdiff_t copied_ = 0;  // the text before this went out, or was left out
    std::ptrdiff_t scanned_ = 0; // the stops before this were seen to
    bool copiedAtLineStart_ = true;
    bool atEnd_ = false;
    bool firstLineChecked_ = false;
    bool finished_ = false;

    // The stops found by the last scan, which began at stopsFrom_; those from nextStop_ on are
    // still to be seen to.
    ScanStops found_;
    std::ptrdiff_t stopsFrom_ = 0;
    std::size_t nextStop_ = 0;

    // The tag lines.
    const std::int64_t x_;
    std::int64_t tagsLeft_; // tag lines the piece in work still takes
    // The line that holds mark_ stays in the piece in work: it counted (markCounted_), or it was
    // handed out in part before its end, or judged to hold no tag.
    std::ptrdiff_t mark_ = NoMark;
    bool markCounted_ = false;

    // The last cut: the line that opens the next piece, and its colon.
    std::ptrdiff_t cutLine_ = 0;
    std::ptrdiff_t cutColon_ = 0;

    State state_ = State::Normal;
    std::int64_t lineStart_ = 0;  // where the long line being judged starts in the file
    std::ptrdiff_t lineEnd_ = -1; // its line feed, once read
    bool cutJudged_ = false;      // the cut is at that line
};

template <typename Unit> void TextScanner<Unit>::fitTag() {
    setup_ = tag_.scanSetup();
    // The tag test reads a word before the tag; the scan reads a tag's length before a block.
    const std::ptrdiff_t behind = std::max<std::ptrdiff_t>(512, setup_.reach + 64);
    if (behind > behindRoom_)
        allocate(behind);
    behind_ = behind;
}

// Makes the buffer with room for `behind` units before the text, keeping what it holds.
template <typename Unit> void TextScanner<Unit>::allocate(std::ptrdiff_t behind) {
    auto storage =
        std::make_unique_for_overwrite<Unit[]>(std::size_t(behind + bufferUnits_ + AheadRoom));
    Unit* const text = storage.get() + behind;
    if (storage_)
        std::copy(text_ + validStart_, text_ + end_ + AheadRoom, text + validStart_);
    else
        std::fill(storage.get(), text + AheadRoom, Unit(0));
    storage_ = std::move(storage);
    behindRoom_ = behind;
    text_ = text;
}

template <typename Unit> std::ptrdiff_t TextScanner<Unit>::scanLimit() const {
    if (state_ == State::Judging && lineEnd_ >= 0)
        return lineEnd_;
    return atEnd_ ? end_ : end_ - Lookahead;
}

template <typename Unit> bool TextScanner<Unit>::inMarkedLine(std::ptrdiff_t at) const {
    return mark_ != NoMark && findFirst(text_ + mark_, text_ + at, Unit('\n')) == nullptr;
}

template <typename Unit>
template <typename Sink>
typename TextScanner<Unit>::Step TextScanner<Unit>::next(Sink& sink) {
    for (;;) {
        while (nextStop_ < found_.count) {
            const std::uint32_t stop = found_.stops[nextStop_++];
            const std::ptrdiff_t at = stopsFrom_ + std::ptrdiff_t(stop >> 1);
            if (stop & 1) {
                // A separator line is left out; the line before it has ended.
                if (mark_ != NoMark && mark_ < at)
                    mark_ = NoMark;
                if (at > copied_)
                    sink.append(run(copied_, at));
                copied_ = at + (text_[at + 3] == Unit('\r') ? 5 : 4);
                copiedAtLineStart_ = true;
                continue;
            }
            if (!isTagEnd(at))
                continue;
            if (state_ == State::Judging) {
                // The long line is a tag line, and the piece in work takes no more.
                cutJudged_ = true;
                return Step::Cut;
            }
            if (mark_ != NoMark) {
                if (inMarkedLine(at)) {
                    mark_ = at;
                    if (!markCounted_ && tagsLeft_ > 0) {
                        --tagsLeft_;
                        markCounted_ = true;
                    }
                    continue;
                }
                mark_ = NoMark;
            }
            if (tagsLeft_ > 0) {
                --tagsLeft_;
                mark_ = at;
                markCounted_ = true;
                continue;
            }
            // This line opens the next piece: everything before its start goes to the piece in
            // work first.
            const Unit* lineFeed = findLast(text_ + copied_, text_ + at, Unit('\n'));
            cutLine_ = lineFeed != nullptr ? lineFeed - text_ + 1 : copied_;
            cutColon_ = at;
            cutJudged_ = false;
            if (cutLine_ > copied_)
                sink.append(run(copied_, cutLine_));
            copied_ = cutLine_;
            copiedAtLineStart_ = true;
            return Step::Cut;
        }
        if (scanned_ < scanLimit()) {
            stopsFrom_ = scanned_;
            nextStop_ = 0;
            scanned_ =
                scan_.scan(text_, scanned_, scanLimit(), setup_, state_ == State::Normal, found_);
            continue;
        }
        if (state_ == State::Judging && (lineEnd_ >= 0 || atEnd_)) {
            judgedNoTag();
            continue;
        }
        if (finished_)
            return Step::End;
        if (atEnd_) {
            atTheEnd(sink);
            return Step::End;
        }
        refill(sink);
        if (!firstLineChecked_ && (end_ >= 5 || atEnd_))
            checkFirstLine();
        return Step::Span;
    }
}

// The first line has no line feed before it to be told a separator by.
template <typename Unit> void TextScanner<Unit>::checkFirstLine() {
    firstLineChecked_ = true;
    if (end_ >= 4 && text_[0] == Unit('-') && text_[1] == Unit('-') && text_[2] == Unit('-')) {
        if (text_[3] == Unit('\n'))
            copied_ = scanned_ = 4;
        else if (end_ >= 5 && text_[3] == Unit('\r') && text_[4] == Unit('\n'))
            copied_ = scanned_ = 5;
    }
}

// Everything is scanned: the rest of the text goes out. A last line without a line break gets
// one, and is left out when it is a separator.
template <typename Unit> template <typename Sink> void TextScanner<Unit>::atTheEnd(Sink& sink) {
    static constexpr Unit LineBreak[3 + TextRun<Unit>::Slack] = {0, Unit('\r'), Unit('\n')};
    finished_ = true;
    const std::ptrdiff_t from = copied_;
    copied_ = end_;
    if (end_ > validStart_ && end_ > 0 && text_[end_ - 1] == Unit('\n')) {
        if (end_ > from)
            sink.append(run(from, end_));
        return;
    }
    const Unit* lineFeed = findLast(text_ + from, text_ + end_, Unit('\n'));
    const std::ptrdiff_t lastLine = lineFeed != nullptr ? lineFeed - text_ + 1 : from;
    const bool separator = (lineFeed != nullptr || copiedAtLineStart_) && end_ - lastLine == 3 &&
                           text_[lastLine] == Unit('-') && text_[lastLine + 1] == Unit('-') &&
                           text_[lastLine + 2] == Unit('-');
    if (separator) {
        if (lastLine > from)
            sink.append(run(from, lastLine));
        return;
    }
    if (end_ > from)
        sink.append(run(from, end_));
    sink.append(TextRun<Unit>{LineBreak + 1, LineBreak + 3});
}

// Everything read is scanned: hands out the whole lines, or the head of a long line that stays in
// the piece in work, and reads the next span.
template <typename Unit> template <typename Sink> void TextScanner<Unit>::refill(Sink& sink) {
    if (state_ == State::Normal && copied_ < scanned_) {
        const Unit* lineFeed = findLast(text_ + copied_, text_ + scanned_, Unit('\n'));
        if (lineFeed != nullptr) {
            const std::ptrdiff_t lineStart = lineFeed - text_ + 1;
            sink.append(run(copied_, lineStart));
            copied_ = lineStart;
            copiedAtLineStart_ = true;
        }
    }
    if (state_ == State::Normal && end_ - copied_ + readUnits_ > bufferUnits_) {
        // The line in hand is too long to keep.
        if (tagsLeft_ > 0 || inMarkedLine(scanned_)) {
            // It stays in the piece in work: its head goes out now.
            if (!inMarkedLine(scanned_)) {
                mark_ = scanned_ - 1;
                markCounted_ = false;
            }
            sink.append(run(copied_, scanned_));
            copied_ = scanned_;
            copiedAtLineStart_ = false;
        } else {
            state_ = State::Judging;
            lineStart_ = filePosition(copied_);
            lineEnd_ = -1;
            findLineEnd(scanned_);
        }
    }
    if (state_ == State::Judging) {
        // Only what the tag test needs before the scan point is kept of the long line.
        readMore(std::max(validStart_, scanned_ - behind_), scanned_);
        return;
    }
    readMore(std::max(validStart_, copied_ - behind_), copied_);
}

// Moves the text from keepFrom on to the front of the buffer, `anchor` to index 0, and reads the
// next span behind it.
template <typename Unit>
void TextScanner<Unit>::readMore(std::ptrdiff_t keepFrom, std::ptrdiff_t anchor) {
    if (mark_ != NoMark && mark_ < keepFrom)
        mark_ =
            findFirst(text_ + mark_, text_ + keepFrom, Unit('\n')) != nullptr ? NoMark : keepFrom;
    std::copy(text_ + keepFrom, text_ + end_, text_ + keepFrom - anchor);
    validStart_ = keepFrom - anchor;
    end_ -= anchor;
    copied_ = std::max(copied_ - anchor, validStart_);
    scanned_ -= anchor;
    found_.lastHigh = std::max(found_.lastHigh - anchor, NoMark);
    if (mark_ != NoMark)
        mark_ -= anchor;
    if (lineEnd_ >= 0)
        lineEnd_ -= anchor;
    const std::size_t got =
        file_.read(text_ + end_, std::size_t(std::min(readUnits_, bufferUnits_ - end_)));
    const std::ptrdiff_t readFrom = end_;
    end_ += std::ptrdiff_t(got);
    atEnd_ = got == 0;
    std::fill(text_ + end_, text_ + end_ + AheadRoom, Unit(0));
    if (state_ == State::Judging)
        findLineEnd(readFrom);
}

// Looks for the end of the long line being judged in the text read from `from` on.
template <typename Unit> void TextScanner<Unit>::findLineEnd(std::ptrdiff_t from) {
    if (lineEnd_ >= 0)
        return;
    const Unit* lineFeed = findFirst(text_ + std::max(from, scanned_), text_ + end_, Unit('\n'));
    if (lineFeed != nullptr)
        lineEnd_ = lineFeed - text_;
}

// The long line holds no tag: it stays in the piece in work, and is read again from its start.
template <typename Unit> void TextScanner<Unit>::judgedNoTag() {
    restartAt(lineStart_, State::Normal);
    mark_ = 0;
    markCounted_ = false;
}

template <typename Unit> void TextScanner<Unit>::openPiece(const QString& tag) {
    const bool changed = tag_.setTag(tag);
    if (changed)
        fitTag();
    tagsLeft_ = changed ? x_ : x_ - 1;
    if (cutJudged_) {
        // The long line is read again from its start, into the new piece for good.
        cutJudged_ = false;
        restartAt(lineStart_, State::Normal);
        if (!changed) {
            mark_ = 0;
            markCounted_ = true;
        }
        return;
    }
    if (!changed) {
        mark_ = cutColon_;
        markCounted_ = true;
        return;
    }
    // The rest was scanned for the old tag.
    mark_ = NoMark;
    scanned_ = cutLine_;
    nextStop_ = found_.count;
}

template <typename Unit> void TextScanner<Unit>::restartAt(std::int64_t position, State state) {
    file_.seek(position);
    state_ = state;
    std::fill(storage_.get(), text_ + AheadRoom, Unit(0));
    validStart_ = end_ = copied_ = scanned_ = 0;
    copiedAtLineStart_ = true;
    atEnd_ = false;
    found_.count = nextStop_ = 0;
    found_.lastHigh = NoMark;
    mark_ = NoMark;
    lineEnd_ = -1;
}

template <typename Unit>
const Unit* TextScanner<Unit>::findLast(const Unit* from, const Unit* to, Unit unit) {
#if defined(__GLIBC__)
    if constexpr (sizeof(Unit) == 1)
        return static_cast<const Unit*>(from < to ? ::memrchr(from, unit, std::size_t(to - from))
                                                  : nullptr);
#endif
    while (to > from)
        if (*--to == unit)
            return to;
    return nullptr;
}

template <typename Unit>
const Unit* TextScanner<Unit>::findFirst(const Unit* from, const Unit* to, Unit unit) {
    if (from >= to)
        return nullptr;
    if constexpr (sizeof(Unit) == 1)
        return static_cast<const Unit*>(std::memchr(from, unit, std::size_t(to - from)));
    const Unit* found = std::find(from, to, unit);
    return found != to ? found : nullptr;
}
