#pragma once

#include "BlockScan.h"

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
// The scanner shows the matcher each colon that may end the tag (see BlockScan.h); the matcher
// walks back from it, comparing case-folded code points with the tag's. A line feed never folds to
// a tag character, so the walk never leaves the colon's line.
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
        setup_ = ScanSetup<Unit>();
        setup_.reach = std::ptrdiff_t(maxUnits());
        using Candidates = TagCandidates;
        if (folded_.empty())
            setup_.candidates = Candidates::AllColons;
        else if (std::find(folded_.begin(), folded_.end(), U'\n') != folded_.end())
            setup_.candidates = Candidates::None;
        else if (!asciiTag_)
            setup_.candidates = Candidates::NearHighOnly;
        else {
            setup_.candidates = Candidates::Letters;
            setup_.first = Unit(folded_.front() | 0x20);
            setup_.last = Unit(folded_.back() | 0x20);
            setup_.length = std::ptrdiff_t(folded_.size());
        }
        return true;
    }

    // Which colons the scanner shows the matcher.
    const ScanSetup<Unit>& scanSetup() const { return setup_; }
    // The most units the tag can take in a line: a character is up to four bytes of UTF-8 or
    // two units of UTF-16. Near a unit of 0x80 and above this far before a colon, the colon may
    // end the tag whatever the scan setup says.
    std::size_t maxUnits() const { return folded_.size() * (sizeof(Unit) == 1 ? 4 : 2); }

    // Whether the text just before `colon`, and after `start`, is the tag. `start` may lie before
    // the colon's line: the tag is never found across a line feed.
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
    ScanSetup<Unit> setup_;
};
