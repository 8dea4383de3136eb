#pragma once

#include "StopScan.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Tells tag lines: a line that holds the tag immediately followed by ":" anywhere, compared
// without regard to letter case. Lines are UTF-8 bytes (char) or UTF-16 units (char16_t).
//
// The line reader shows the matcher each colon of a line; the matcher walks back from it,
// comparing case-folded code points with the tag's. Most colons are refused at their first
// character, so a line costs little more than the search for its colons.
template <typename Unit> class TagMatcher {
public:
    explicit TagMatcher(const QString& tag) { setTag(tag); }

    // Answers whether the tag changed.
    bool setTag(const QString& tag) {
        if (tag == tag_)
            return false;
        tag_ = tag;
        folded_.clear();
        for (char32_t c : tag.toUcs4())
            folded_.push_back(fold(c));
        asciiTag_ =
            std::all_of(folded_.begin(), folded_.end(), [](char32_t c) { return c < 0x80; });
        asciiWords_.clear();
        if (asciiTag_)
            makeAsciiWords();
        end_ = TagEnd<Unit>();
        if (!folded_.empty() && folded_.back() < 0x80) {
            const char32_t last = folded_.back();
            end_.anyColon = false;
            end_.lastLower = Unit(last);
            end_.lastUpper = Unit(last >= 'a' && last <= 'z' ? last - ('a' - 'A') : last);
        }
        return true;
    }

    // Which colons the line reader needs to show the matcher.
    const TagEnd<Unit>& end() const { return end_; }
    // The most units the tag can take in a line: a character is up to four bytes of UTF-8 or
    // two units of UTF-16.
    std::size_t maxUnits() const { return folded_.size() * (sizeof(Unit) == 1 ? 4 : 2); }

    // A first look, cheap enough to make in the scan: false when the tag surely does not end at
    // `colon`. An ASCII tag in UTF-8 is refused when the eight bytes before the colon are ASCII
    // and differ from the tag's end, so no character, nor a longer one folding to a tag letter,
    // can make them the tag. Reads the eight units before the colon.
    bool mayEndAt(const Unit* colon) const {
        if constexpr (sizeof(Unit) == 1) {
            if (asciiTag_) {
                std::uint64_t text;
                std::memcpy(&text, colon - 8, 8);
                text &= lastWord_.valid;
                return (text | lastWord_.letters) == lastWord_.tag ||
                       (text & 0x8080808080808080u) != 0;
            }
        }
        return true;
    }

    // Whether the text just before `colon`, and after the line's `start`, is the tag.
    bool endsWithTag(const Unit* start, const Unit* colon) const {
        if (folded_.empty())
            return true;
        // Most colons follow a character that is not the tag's last one.
        if (colon == start)
            return false;
        const auto before = static_cast<std::make_unsigned_t<Unit>>(colon[-1]);
        if (before < 0x80 && fold(before) != folded_.back())
            return false;
        if constexpr (sizeof(Unit) == 1) {
            if (asciiTag_) {
                // Characters outside ASCII take two bytes or more, so fewer bytes than the tag
                // has characters cannot hold it.
                if (std::size_t(colon - start) < folded_.size())
                    return false;
                bool sawOtherThanAscii = false;
                if (matchesAsciiTag(colon, sawOtherThanAscii))
                    return true;
                // Only a character outside ASCII can still fold to the tag's letters.
                if (!sawOtherThanAscii)
                    return false;
            }
        }
        return endsWithFoldedTag(start, colon);
    }

private:
    static char32_t fold(char32_t c) {
        if (c < 0x80)
            return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
        return QChar::toCaseFolded(c);
    }

    bool endsWithFoldedTag(const Unit* start, const Unit* colon) const {
        const Unit* at = colon;
        for (auto wanted = folded_.rbegin(); wanted != folded_.rend(); ++wanted) {
            if (at == start || fold(previousCodePoint(start, at)) != *wanted)
                return false;
        }
        return true;
    }

    // An all-ASCII tag is compared eight bytes at a time, from the colon backwards. Setting the
    // 0x20 bit of the bytes that stand where the tag has a letter lowers capitals and changes
    // nothing else that could then equal a lower-case letter. The first word may reach before the
    // line (the line reader keeps room there); `valid` masks those bytes out.
    struct AsciiWord {
        std::uint64_t tag = 0;
        std::uint64_t letters = 0;
        std::uint64_t valid = 0;
    };

    void makeAsciiWords() {
        const std::ptrdiff_t length = std::ptrdiff_t(folded_.size());
        for (std::ptrdiff_t wordEnd = length; wordEnd > 0; wordEnd -= 8) {
            unsigned char tag[8] = {}, letters[8] = {}, valid[8] = {};
            for (std::ptrdiff_t b = 0; b < 8; ++b) {
                const std::ptrdiff_t index = wordEnd - 8 + b;
                if (index < 0)
                    continue;
                const auto c = static_cast<unsigned char>(folded_[std::size_t(index)]);
                tag[b] = c;
                letters[b] = c >= 'a' && c <= 'z' ? 0x20 : 0;
                valid[b] = 0xFF;
            }
            AsciiWord word;
            std::memcpy(&word.tag, tag, 8);
            std::memcpy(&word.letters, letters, 8);
            std::memcpy(&word.valid, valid, 8);
            asciiWords_.push_back(word);
        }
        // The empty tag ends at every colon.
        lastWord_ = asciiWords_.empty() ? AsciiWord() : asciiWords_.front();
    }

    bool matchesAsciiTag(const Unit* colon, bool& sawOtherThanAscii) const {
        std::uint64_t highBits = 0;
        bool same = true;
        const Unit* wordEnd = colon;
        for (const AsciiWord& word : asciiWords_) {
            std::uint64_t text;
            wordEnd -= 8;
            std::memcpy(&text, wordEnd, 8);
            text &= word.valid;
            highBits |= text;
            same = same && (text | word.letters) == word.tag;
        }
        sawOtherThanAscii = (highBits & 0x8080808080808080u) != 0;
        return same;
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
            if (length != continuation + 1 || first > 0xF4)
                return 0x110000 + last;
            char32_t c = first & (0x7F >> length);
            for (const Unit* p = lead + 1; p <= at; ++p)
                c = (c << 6) | (static_cast<unsigned char>(*p) & 0x3F);
            // Overlong forms, surrogates and values past U+10FFFF spell no character: "\xC1\xB3"
            // is not an "s".
            static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
            if (c < Smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
                return 0x110000 + last;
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
    bool asciiTag_ = false;
    std::vector<AsciiWord> asciiWords_; // from the colon backwards
    AsciiWord lastWord_;
    TagEnd<Unit> end_;
};
