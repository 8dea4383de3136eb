/*
 * Builds piece names of the form stem, number and ".yml", as QString for messages and as native
 * strings for system calls, and folds file names for case-blind comparison. Each PieceStem takes a
 * serial from a shared counter. NativePieceNames keys its buffer on that serial and rewrites only
 * the digits when the number rises by one.
 */
#include "PieceFiles.h"

#include <atomic>

namespace {

// Serials start at 1, so the starting stem_ of 0 in NativePieceNames matches no real stem.
std::atomic<std::uint64_t> stemsMade(0);

// The decimal digits of a piece number, last first; answers how many.
template <typename Char> std::size_t digitsOf(std::int64_t number, Char (&digits)[20]) {
    std::size_t count = 0;
    std::uint64_t rest = std::uint64_t(number);
    // The do-while gives 0 one digit, "0"; the 20 slots hold the longest unsigned 64-bit number.
    do {
        digits[count++] = Char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    return count;
}

} // namespace

PieceStem::PieceStem(const QString& stemText)
    : text(stemText), native(ToNativePath(stemText)),
      serial(stemsMade.fetch_add(1, std::memory_order_relaxed) + 1) {}

QString PieceName::text(const QString& stem, std::int64_t number) {
    char16_t digits[20];
    std::size_t count = digitsOf(number, digits);
    static constexpr char16_t Extension[] = u".yml";
    // The size is exact: stem "a_split" and number 12 give 7 + 2 + 4 characters, "a_split12.yml",
    // with the digits read back from the reversed array.
    QString name(stem.size() + qsizetype(count) + 4, Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(name.data());
    at = std::copy_n(reinterpret_cast<const char16_t*>(stem.utf16()), stem.size(), at);
    while (count > 0)
        *at++ = digits[--count];
    std::copy_n(Extension, 4, at);
    return name;
}

QString LooseFileName(const QString& path) {
    // lastIndexOf gives -1 when there is no separator, so the whole path is kept.
    return path.mid(path.lastIndexOf(PathSeparator) + 1)
        .normalized(QString::NormalizationForm_C)
        .toCaseFolded();
}

const NativeChar* NativePieceNames::name(const PieceName& piece) {
    static constexpr NativeChar Extension[] = {NativeChar('.'), NativeChar('y'), NativeChar('m'),
                                               NativeChar('l'), NativeChar(0)};
    if (piece.stem().serial != stem_) {
        const NativePath& stem = piece.stem().native;
        buffer_.assign(stem.size() + 20 + std::size(Extension), NativeChar(0));
        std::copy(stem.begin(), stem.end(), buffer_.begin());
        stem_ = piece.stem().serial;
        stemLength_ = stem.size();
        number_ = -1;
    }
    NativeChar* const digits = buffer_.data() + stemLength_;
    // Counting up needs a positive number already written; after a new stem number_ is -1, which
    // forces the full write below.
    if (piece.number() == number_ + 1 && number_ > 0) {
        // Counting up: the last digits that are 9 become 0, the one before them goes up.
        std::size_t at = digits_;
        while (at > 0 && digits[at - 1] == NativeChar('9'))
            digits[--at] = NativeChar('0');
        if (at > 0) {
            ++digits[at - 1];
        } else {
            digits[0] = NativeChar('1');
            digits[digits_++] = NativeChar('0');
            std::copy(std::begin(Extension), std::end(Extension), digits + digits_);
        }
    } else {
        NativeChar reversed[20];
        digits_ = digitsOf(piece.number(), reversed);
        for (std::size_t i = 0; i < digits_; ++i)
            digits[i] = reversed[digits_ - 1 - i];
        std::copy(std::begin(Extension), std::end(Extension), digits + digits_);
    }
    number_ = piece.number();
    return buffer_.data();
}
