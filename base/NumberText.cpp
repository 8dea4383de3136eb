#include "NumberText.h"

#include "Failure.h"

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
    if (digits == 0)
        return 0;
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

double valueOf(const QString& text, qsizetype from, qsizetype length) {
    std::string digits = text.mid(from, length).toStdString();
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return digits.front() == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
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
    return length > 0 ? valueOf(text, start, length) : 0.0;
}

int ConvertToInteger16(const QString& text) {
    if (!ReadsAsNumber(text))
        throw Failure(QStringLiteral("Type mismatch: \"%1\" is not a number.").arg(text));
    // The default floating-point rounding mode rounds halfway values to the even neighbour.
    const double rounded = std::nearbyint(ParseNumber(text));
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        throw Failure(
            QStringLiteral("Overflow: \"%1\" is outside the range -32768 to 32767.").arg(text));
    return static_cast<int>(rounded);
}
