#pragma once

#include "StopScan.h"
#include "TagMatcher.h"
#include "TextFileReader.h"
#include "split/PaddedLine.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <string_view>

// Hands out the lines of an input file one at a time, without their line breaks, and tells for
// each whether it is a tag line. A line ends at CR LF or at a lone LF; a lone CR stays inside its
// line. A final line break adds no empty line, and an empty file is one empty line.
//
// Line feeds and the colons that may end the tag are found in one pass over a block buffer (see
// StopScan); a line is a view into the buffer that stays valid until the next call.
//
// The buffer never grows with a line. A line that does not fit is judged first: the reader reads
// on to its end, keeping only the line's last units for the tag test, then goes back to its start
// and hands it out in parts. Judging and copying hand back control after every block read, so the
// caller can attend to its front end however long the line.
template <typename Unit> class LineReader {
public:
    enum class Step {
        Line,          // a whole line
        LongLineStart, // a line longer than the buffer: whether it is a tag line; parts follow
        LongLinePart,  // the next part of that line
        LongLineEnd,   // that line is complete
        Pending,       // a block of a long line was judged; nothing to hand out yet
        End,           // the file is done
    };

    // A read fills the buffer; a line of more than BufferUnits - ReadUnits units is a long line.
    static constexpr std::size_t ReadUnits = (std::size_t(1) << 16) / sizeof(Unit);
    static constexpr std::size_t BufferUnits = 2 * ReadUnits;

    LineReader(TextFileReader& file, const QString& tag) : file_(file), tag_(tag) { fitTag(); }

    // A new tag holds from the next line on. The lines already looked ahead at were scanned for
    // the old tag's colons, so they are scanned again.
    void setTag(const QString& tag) {
        if (!tag_.setTag(tag))
            return;
        fitTag();
        if (state_ == State::Judging)
            judgeFromLineStart();
        else if (state_ == State::Normal)
            scanFrom(begin_);
        // While a long line is copied, the new tag holds from the line after it.
    }

    // A new tag that holds for the line handed out last too, while nothing of it has been used
    // but its judgement: when the tag changed, that line is handed out again, judged with it.
    // Answers whether it will be.
    bool setTagAndJudgeAgain(const QString& tag) {
        if (!tag_.setTag(tag))
            return false;
        fitTag();
        if (state_ == State::Copying) {
            judgeFromLineStart();
        } else {
            gaveLine_ = gaveLineBefore_;
            scanFrom(lastLineStart_);
        }
        return true;
    }

    Step next(PaddedLine<Unit>& line, bool& isTagLine) {
        if (state_ == State::Copying)
            return copyPart(line);
        for (;;) {
            while (stops_ != 0) {
                const std::size_t at = blockStart_ + std::size_t(std::countr_zero(stops_));
                stops_ &= stops_ - 1;
                if (buffer_[at] == Unit(':')) {
                    tagSeen_ = tagSeen_ || (tag_.mayEndAt(buffer_ + at) &&
                                            tag_.endsWithTag(buffer_ + begin_, buffer_ + at));
                    continue;
                }
                std::size_t length = at - begin_;
                if (length > 0 && buffer_[at - 1] == Unit('\r'))
                    --length;
                if (state_ == State::Judging)
                    return startCopying(isTagLine, length, at + 1 - begin_ - length);
                give(line, isTagLine, length);
                begin_ = at + 1;
                return Step::Line;
            }
            if (scanned_ < end_) {
                scanBlock(StopScan<Unit>(tag_.end()));
                continue;
            }
            if (atEnd_) {
                if (state_ == State::Judging)
                    return startCopying(isTagLine, end_ - begin_, 0);
                if (begin_ == end_ && gaveLine_)
                    return Step::End;
                give(line, isTagLine, end_ - begin_);
                begin_ = end_;
                return Step::Line;
            }
            if (refill())
                return Step::Pending;
        }
    }

    // Offers the whole lines ahead in the buffer, one by one, to `sink`.take(line, whether it is
    // a tag line), for as long as it takes them; the first one it does not take, and the lines
    // that need a read, are left to next(). A caller that handles most lines alike so walks a
    // block of them without a return for each, the sink's state and the reader's in registers.
    template <typename Sink> void offerLines(Sink& sink) {
        if (state_ != State::Normal)
            return;
        Sink taking = sink;
        const StopScan<Unit> scan(tag_.end());
        const Unit* const text = buffer_;
        std::size_t begin = begin_;
        std::size_t blockStart = blockStart_;
        std::uint64_t stops = stops_;
        bool tagSeen = tagSeen_;
        bool took = false;
        for (;;) {
            if (stops == 0) {
                if (scanned_ >= end_)
                    break;
                scanBlock(scan);
                blockStart = blockStart_;
                stops = stops_;
                continue;
            }
            const std::size_t at = blockStart + std::size_t(std::countr_zero(stops));
            if (text[at] == Unit(':')) {
                stops &= stops - 1;
                tagSeen = tagSeen ||
                          (tag_.mayEndAt(text + at) && tag_.endsWithTag(text + begin, text + at));
                continue;
            }
            std::size_t length = at - begin;
            if (length > 0 && text[at - 1] == Unit('\r'))
                --length;
            if (!taking.take(PaddedLine<Unit>(std::basic_string_view<Unit>(text + begin, length)),
                             tagSeen))
                break;
            stops &= stops - 1;
            took = true;
            begin = at + 1;
            tagSeen = false;
        }
        blockStart_ = blockStart;
        stops_ = stops;
        begin_ = begin;
        tagSeen_ = tagSeen;
        gaveLine_ = gaveLine_ || took;
        sink = taking;
    }

private:
    // Room before and after the text: a block scan reads the unit before the block and up to a
    // block past the text; the tag test reads a word before a colon; a line is copied to its piece
    // in a move that may read past its end.
    static constexpr std::size_t Padding = ScanBlock + 16;
    static_assert(Padding * sizeof(Unit) >= PaddedLine<Unit>::Slack);

    enum class State {
        Normal,
        Judging, // reading on to the end of a long line
        Copying, // handing out the parts of a long line
    };

    // The units of a long line kept for the tag test: enough for the tag, a word read before
    // it and the CR before a line feed.
    void fitTag() { tailUnits_ = tag_.maxUnits() + 16; }

    void scanFrom(std::size_t from) {
        begin_ = from;
        scanned_ = from;
        stops_ = 0;
        tagSeen_ = false;
    }

    void scanBlock(const StopScan<Unit>& scan) {
        blockStart_ = scanned_;
        stops_ = scan(buffer_ + blockStart_);
        const std::size_t covered = std::min(ScanBlock, end_ - blockStart_);
        if (covered < ScanBlock)
            stops_ &= (std::uint64_t(1) << covered) - 1;
        scanned_ = blockStart_ + covered;
    }

    void give(PaddedLine<Unit>& line, bool& isTagLine, std::size_t length) {
        line = PaddedLine<Unit>(std::basic_string_view<Unit>(buffer_ + begin_, length));
        isTagLine = tagSeen_;
        tagSeen_ = false;
        lastLineStart_ = begin_;
        gaveLineBefore_ = gaveLine_;
        gaveLine_ = true;
    }

    // Reads the next block behind the unfinished line. Answers whether a long line is judged.
    bool refill() {
        if (state_ == State::Normal && storage_ && end_ - begin_ > capacity_ - ReadUnits) {
            state_ = State::Judging;
            lineStart_ = file_.position() - file_.bytesOf(buffer_ + begin_, end_ - begin_);
            dropped_ = 0;
        }
        if (state_ == State::Judging) {
            const std::size_t keep = std::min(end_ - begin_, tailUnits_);
            dropped_ += end_ - keep - begin_;
            begin_ = end_ - keep;
        }
        readMore();
        return state_ == State::Judging;
    }

    // Moves what is still needed to the front of the buffer and reads behind it.
    std::size_t readMore() {
        const std::size_t pending = end_ - begin_;
        const std::size_t scannedAhead = scanned_ > begin_ ? scanned_ - begin_ : 0;
        const std::size_t wanted = std::max(BufferUnits, tailUnits_ + ReadUnits);
        if (capacity_ < wanted) {
            auto storage = std::make_unique<Unit[]>(wanted + 2 * Padding);
            std::copy_n(buffer_ + begin_, pending, storage.get() + Padding);
            storage_ = std::move(storage);
            buffer_ = storage_.get() + Padding;
            capacity_ = wanted;
        } else {
            std::copy_n(buffer_ + begin_, pending, buffer_);
        }
        scanned_ = scannedAhead;
        begin_ = 0;
        end_ = pending;
        const std::size_t got = file_.read(buffer_ + end_, capacity_ - end_);
        end_ += got;
        atEnd_ = got == 0;
        return got;
    }

    // The long line ends `length` units into the buffer, followed by `lineBreak` units: go back
    // to its start to hand it out.
    Step startCopying(bool& isTagLine, std::size_t length, std::size_t lineBreak) {
        isTagLine = tagSeen_;
        tagSeen_ = false;
        gaveLine_ = true;
        remaining_ = dropped_ + length;
        lineBreak_ = lineBreak;
        restartAt(lineStart_);
        state_ = State::Copying;
        return Step::LongLineStart;
    }

    void judgeFromLineStart() {
        restartAt(lineStart_);
        dropped_ = 0;
        state_ = State::Judging;
    }

    void restartAt(std::int64_t position) {
        file_.seek(position);
        begin_ = end_ = scanned_ = 0;
        stops_ = 0;
        tagSeen_ = false;
        atEnd_ = false;
    }

    Step copyPart(PaddedLine<Unit>& line) {
        if (remaining_ == 0) {
            if (lineBreak_ > 0) {
                while (end_ - begin_ < lineBreak_ && readMore() > 0) {
                }
                // The file must still hold the line break that ended the line when it was judged.
                const bool intact = end_ - begin_ >= lineBreak_ &&
                                    buffer_[begin_ + lineBreak_ - 1] == Unit('\n') &&
                                    (lineBreak_ == 1 || buffer_[begin_] == Unit('\r'));
                if (!intact)
                    file_.failChanged();
            }
            scanFrom(begin_ + lineBreak_);
            state_ = State::Normal;
            return Step::LongLineEnd;
        }
        if (begin_ == end_ && readMore() == 0)
            file_.failChanged();
        const std::size_t part = std::size_t(std::min<std::int64_t>(remaining_, end_ - begin_));
        line = PaddedLine<Unit>(std::basic_string_view<Unit>(buffer_ + begin_, part));
        begin_ += part;
        remaining_ -= std::int64_t(part);
        return Step::LongLinePart;
    }

    TextFileReader& file_;
    TagMatcher<Unit> tag_;
    std::unique_ptr<Unit[]> storage_;
    Unit* buffer_ = nullptr; // the text, Padding units into storage_
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;      // start of the current line
    std::size_t end_ = 0;        // end of the text read so far
    std::size_t blockStart_ = 0; // the block that stops_ describes
    std::size_t scanned_ = 0;    // end of the text looked at
    std::uint64_t stops_ = 0;    // line feeds and tag-ending colons of the block not yet taken
    bool atEnd_ = false;
    bool gaveLine_ = false;
    bool tagSeen_ = false;
    std::size_t lastLineStart_ = 0; // the line handed out last, to judge it again
    bool gaveLineBefore_ = false;

    State state_ = State::Normal;
    std::size_t tailUnits_ = 0;
    std::int64_t lineStart_ = 0; // where the long line starts in the file
    std::int64_t dropped_ = 0;   // units of the long line judged and let go
    std::int64_t remaining_ = 0; // units of the long line still to hand out
    std::size_t lineBreak_ = 0;  // units of the line break after the long line
};
