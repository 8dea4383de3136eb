#pragma once

#include "TextFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

// Hands out the lines of an input file one at a time, without their line breaks. A line ends at
// CR LF or at a lone LF; a lone CR stays inside its line. A final line break adds no empty line,
// and an empty file is one empty line. Lines are views into a block buffer and stay valid until
// the next call; a line longer than the buffer grows it.
template <typename Unit> class LineReader {
public:
    explicit LineReader(TextFileReader& file) : file_(file) {}

    bool next(std::basic_string_view<Unit>& line) {
        for (;;) {
            const Unit* from = buffer_.get() + begin_;
            const Unit* end = buffer_.get() + end_;
            if (const Unit* lineFeed = findLineFeed(from, end)) {
                std::size_t length = std::size_t(lineFeed - from);
                if (length > 0 && lineFeed[-1] == Unit('\r'))
                    --length;
                line = {from, length};
                begin_ = std::size_t(lineFeed - buffer_.get()) + 1;
                gaveLine_ = true;
                return true;
            }
            if (atEnd_) {
                if (from == end && gaveLine_)
                    return false;
                line = {from, std::size_t(end - from)};
                begin_ = end_;
                gaveLine_ = true;
                return true;
            }
            refill();
        }
    }

private:
    static constexpr std::size_t BlockUnits = (std::size_t(1) << 20) / sizeof(Unit);

    static const Unit* findLineFeed(const Unit* from, const Unit* end) {
        if (from == end)
            return nullptr;
        if constexpr (sizeof(Unit) == 1)
            return static_cast<const Unit*>(std::memchr(from, '\n', std::size_t(end - from)));
        else {
            const Unit* found = std::find(from, end, Unit('\n'));
            return found == end ? nullptr : found;
        }
    }

    // Keeps the unfinished line at the front of the buffer and reads the next block behind it.
    void refill() {
        const std::size_t pending = end_ - begin_;
        if (capacity_ - pending < BlockUnits) {
            capacity_ = std::max(capacity_ * 2, pending + BlockUnits);
            auto grown = std::make_unique_for_overwrite<Unit[]>(capacity_);
            std::copy_n(buffer_.get() + begin_, pending, grown.get());
            buffer_ = std::move(grown);
        } else {
            std::copy_n(buffer_.get() + begin_, pending, buffer_.get());
        }
        begin_ = 0;
        end_ = pending;
        const std::size_t got = file_.read(buffer_.get() + end_, capacity_ - end_);
        end_ += got;
        atEnd_ = got == 0;
    }

    TextFileReader& file_;
    std::unique_ptr<Unit[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool gaveLine_ = false;
};
