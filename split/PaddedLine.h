#pragma once

#include <cstddef>
#include <string_view>

template <typename Unit> class LineReader;

// A line of input as the line reader hands it out to the piece buffer, the one thing the reading
// and the writing half of the engine share: a view into the reader's buffer, behind which more
// bytes can always be read. Only the line reader makes such lines and only the piece buffer
// relies on that room, to move a short line to its piece in one copy of fixed size.
template <typename Unit> class PaddedLine {
public:
    PaddedLine() = default;
    std::basic_string_view<Unit> text() const { return text_; }

    // Bytes that can be read past the end of the text.
    static constexpr std::size_t Slack = 64;

private:
    friend class LineReader<Unit>;

    explicit PaddedLine(std::basic_string_view<Unit> text) : text_(text) {}

    std::basic_string_view<Unit> text_;
};
