#pragma once

#include "ByteScan.h"
#include "TagMatcher.h"
#include "TextFile.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <string_view>

// Hands out the lines of an input file one at a time, without their line breaks, and tells for
// each whether it is a tag line. A line ends at CR LF or at a lone LF; a lone CR stays inside its
// line. A final line break adds no empty line, and an empty file is one empty line.
//
// Line feeds and the colons that may end the tag are found in one pass over a block buffer (see
// StopsInBlock); a line is a view into the buffer that stays valid until the next call. A line
// longer than the buffer grows it.
template <typename Unit> class LineReader {
public:
    explicit LineReader(TextFileReader& file, const QString& tag) : file_(file), tag_(tag) {}

    // A new tag holds from the next line on. The lines already looked ahead at were scanned for
    // the old tag's colons, so they are scanned again.
    void setTag(const QString& tag) {
        if (tag_.setTag(tag)) {
            scanned_ = begin_;
            stops_ = 0;
            tagSeen_ = false;
        }
    }

    bool next(std::basic_string_view<Unit>& line, bool& isTagLine) {
        for (;;) {
            while (stops_ != 0) {
                const std::size_t at = blockStart_ + std::size_t(std::countr_zero(stops_));
                stops_ &= stops_ - 1;
                if (buffer_[at] == Unit(':')) {
                    tagSeen_ = tagSeen_ || tag_.endsWithTag(buffer_ + begin_, buffer_ + at);
                    continue;
                }
                std::size_t length = at - begin_;
                if (length > 0 && buffer_[at - 1] == Unit('\r'))
                    --length;
                give(line, isTagLine, length);
                begin_ = at + 1;
                return true;
            }
            if (scanned_ < end_) {
                scanBlock();
                continue;
            }
            if (atEnd_) {
                if (begin_ == end_ && gaveLine_)
                    return false;
                give(line, isTagLine, end_ - begin_);
                begin_ = end_;
                return true;
            }
            refill();
        }
    }

    // Room before and after the text: a block scan reads the unit before the block and up to a
    // block past the text; the tag test reads a word before a colon; a line is copied to its piece
    // in a move that may read past its end.
    static constexpr std::size_t Padding = ScanBlock + 16;
    static_assert(Padding * sizeof(Unit) >= TextFileWriter<Unit>::LineSlack);

private:
    static constexpr std::size_t BlockUnits = (std::size_t(1) << 16) / sizeof(Unit);

    void scanBlock() {
        blockStart_ = scanned_;
        stops_ = StopsInBlock(buffer_ + blockStart_, tag_.end());
        const std::size_t covered = std::min(ScanBlock, end_ - blockStart_);
        if (covered < ScanBlock)
            stops_ &= (std::uint64_t(1) << covered) - 1;
        scanned_ = blockStart_ + covered;
    }

    void give(std::basic_string_view<Unit>& line, bool& isTagLine, std::size_t length) {
        line = {buffer_ + begin_, length};
        isTagLine = tagSeen_;
        tagSeen_ = false;
        gaveLine_ = true;
    }

    // Keeps the unfinished line at the front of the buffer and reads the next block behind it.
    void refill() {
        const std::size_t pending = end_ - begin_;
        if (capacity_ - pending < BlockUnits) {
            capacity_ = std::max(capacity_ * 2, pending + BlockUnits);
            auto storage = std::make_unique<Unit[]>(capacity_ + 2 * Padding);
            std::copy_n(buffer_ + begin_, pending, storage.get() + Padding);
            storage_ = std::move(storage);
            buffer_ = storage_.get() + Padding;
        } else {
            std::copy_n(buffer_ + begin_, pending, buffer_);
        }
        scanned_ -= begin_;
        begin_ = 0;
        end_ = pending;
        const std::size_t got = file_.read(buffer_ + end_, capacity_ - end_);
        end_ += got;
        atEnd_ = got == 0;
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
};
