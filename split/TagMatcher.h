#pragma once

#include <QChar>
#include <QString>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

// Tells tag lines: a line that holds the tag immediately followed by ":" anywhere, compared
// without regard to letter case. Lines are UTF-8 bytes (char) or UTF-16 units (char16_t).
//
// The test looks only at the colons of a line and walks back from each, comparing case-folded
// code points with the tag's; most colons are refused at their first character, so a line costs
// little more than the search for its colons.
template <typename Unit> class TagMatcher {
public:
    explicit TagMatcher(const QString& tag) { setTag(tag); }

    void setTag(const QString& tag) {
        if (tag == tag_)
            return;
        tag_ = tag;
        folded_.clear();
        for (char32_t c : tag.toUcs4())
            folded_.push_back(fold(c));
    }

    bool isTagLine(std::basic_string_view<Unit> line) const {
        const Unit* start = line.data();
        const Unit* end = start + line.size();
        for (const Unit* colon = findColon(start, end); colon; colon = findColon(colon + 1, end)) {
            if (endsWithTag(start, colon))
                return true;
        }
        return false;
    }

private:
    static char32_t fold(char32_t c) {
        if (c < 0x80)
            return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
        return QChar::toCaseFolded(c);
    }

    static const Unit* findColon(const Unit* from, const Unit* end) {
        if constexpr (sizeof(Unit) == 1)
            return static_cast<const Unit*>(std::memchr(from, ':', std::size_t(end - from)));
        else {
            const Unit* colon = std::find(from, end, Unit(':'));
            return colon == end ? nullptr : colon;
        }
    }

    // Whether the text just before `colon` (and after `start`) is the tag.
    bool endsWithTag(const Unit* start, const Unit* colon) const {
        const Unit* at = colon;
        for (auto wanted = folded_.rbegin(); wanted != folded_.rend(); ++wanted) {
            if (at == start || fold(previousCodePoint(start, at)) != *wanted)
                return false;
        }
        return true;
    }

    // Steps `at` back over one code point and answers it. A byte that is not part of valid UTF-8
    // answers a value no tag character folds to, so it never matches.
    static char32_t previousCodePoint(const Unit* start, const Unit*& at) {
        if constexpr (sizeof(Unit) == 1) {
            const auto last = static_cast<unsigned char>(*--at);
            if (last < 0x80)
                return last;
            const Unit* lead = at;
            int continuation = 0;
            while ((static_cast<unsigned char>(*lead) & 0xC0) == 0x80 && lead > start &&
                   continuation < 3) {
                --lead;
                ++continuation;
            }
            const auto first = static_cast<unsigned char>(*lead);
            const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
            if (length != continuation + 1)
                return 0x110000 + last;
            char32_t c = first & (0x7F >> length);
            for (const Unit* p = lead + 1; p <= at; ++p)
                c = (c << 6) | (static_cast<unsigned char>(*p) & 0x3F);
            at = lead;
            return c;
        } else {
            const char16_t last = *--at;
            if (last >= 0xDC00 && last <= 0xDFFF && at > start && at[-1] >= 0xD800 &&
                at[-1] <= 0xDBFF) {
                --at;
                return 0x10000 + ((char32_t(*at) - 0xD800) << 10) + (last - 0xDC00);
            }
            return last;
        }
    }

    QString tag_;
    std::u32string folded_;
};
