#pragma once

#include <cstddef>
#include <string_view>

// A run of input text as the reading half hands it to the writing half, the one thing the two
// share: whole lines, or a part of a line too long to hold, with their line breaks as they stand
// in the file. The writing half puts a CR before every line feed that lacks one as it copies the
// run, a vector at a time. So the text lies in a buffer that can be read past both its ends: the
// unit before a run is readable, and is the file's unit before it wherever the run starts with a
// line feed; `Slack` units can be read after its end.
template <typename Unit> struct TextRun {
    const Unit* begin = nullptr;
    const Unit* end = nullptr;

    static constexpr std::size_t Slack = 64;

    std::size_t size() const { return std::size_t(end - begin); }
    bool empty() const { return begin == end; }
    std::basic_string_view<Unit> text() const { return {begin, size()}; }
};
