/*
 * Reads user-typed numbers in a fixed grammar. numberLength measures a number at a position and
 * skipBlanks bounds it. valueOf converts the measured span with std::from_chars, mapping
 * out-of-range results to a signed zero or infinity through isBelowOne. ReadsAsNumber, ParseNumber
 * and LeadingNumberValue differ in whether the whole text must be the number; ConvertToInteger16
 * adds rounding and a range check.
 */
#include "NumberText.h"

#include "Failure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Length of the number that starts at `from` (sign, digits, fraction, exponent), or 0 when no
// number starts there.
qsizetype numberLength(const QString& text, qsizetype from) {
    qsizetype i = from;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    // A sign or a point alone is no number: at least one digit is needed before or after the
    // point.
    if (digits == 0)
        return 0;
    // The exponent counts only when a digit follows, so "1e" and "1e+" have length 1.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype e = i + 1;
        if (e < n && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        if (e < n && isDigit(text[e])) {
            while (e < n && isDigit(text[e]))
                ++e;
            i = e;
        }
    }
    return i - from;
}

qsizetype skipBlanks(const QString& text, qsizetype from) {
    while (from < text.size() && isBlank(text[from]))
        ++from;
    return from;
}

// Whether a number text too large or too small for a double is below 1 in size (it underflowed
// rather than overflowed): the place of its first significant digit, moved by its exponent.
bool isBelowOne(const std::string& number) {
    std::size_t i = number.front() == '-' ? 1 : 0;
    long long place = 0; // digits before the point, or minus the zeros after it
    bool seenPoint = false, seenDigit = false;
    // Example: "0.00123e-400" gives place -2 and exponent -400, so below one; "12e400" gives 2
    // plus 400, above one.
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            seenPoint = true;
        } else if (!seenDigit && number[i] == '0') {
            if (seenPoint)
                --place;
        } else {
            seenDigit = true;
            if (!seenPoint)
                ++place;
        }
    }
    // A mantissa of only zeros counts as below one.
    if (!seenDigit)
        return true;
    long long exponent = 0;
    if (i < number.size()) {
        const bool negative = i + 1 < number.size() && number[i + 1] == '-';
        for (std::size_t e = i + 1; e < number.size(); ++e) {
            if (number[e] >= '0' && number[e] <= '9')
                exponent = std::min(exponent * 10 + (number[e] - '0'), 1'000'000'000'000LL);
        }
        if (negative)
            exponent = -exponent;
    }
    return place + exponent <= 0;
}

double valueOf(const QString& text, qsizetype from, qsizetype length) {
    std::string digits = text.mid(from, length).toStdString();
    // std::from_chars takes no leading plus sign.
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On out of range, from_chars leaves value unchanged, so the sign is read from the text.
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = digits.front() == '-';
        if (isBelowOne(digits))
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

} // namespace

bool ReadsAsNumber(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    return length > 0 && skipBlanks(text, start + length) == text.size();
}

double ParseNumber(const QString& text) {
    if (!ReadsAsNumber(text))
        return std::numeric_limits<double>::quiet_NaN();
    const qsizetype start = skipBlanks(text, 0);
    return valueOf(text, start, numberLength(text, start));
}

double LeadingNumberValue(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    // Example: "  12abc" gives 12, and "abc" gives 0.
    return length > 0 ? valueOf(text, start, length) : 0.0;
}

int ConvertToInteger16(const QString& text) {
    if (!ReadsAsNumber(text))
        throw Failure(QStringLiteral("Type mismatch: \"%1\" is not a number.").arg(text));
    // The default floating-point rounding mode rounds halfway values to the even neighbour.
    const double rounded = std::nearbyint(ParseNumber(text));
    // The negated test also rejects the infinity of an overflowing text. Example: "32767.5" rounds
    // to 32768 and fails; "-32768.4" rounds to -32768 and passes.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw Failure(
            QStringLiteral("Overflow: \"%1\" is outside the range -32768 to 32767.").arg(text));
    return static_cast<int>(rounded);
}
