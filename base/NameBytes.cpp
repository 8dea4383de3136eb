/*
 * Converts file names between bytes and text without losing any byte. Utf8SequenceLength is the
 * strict UTF-8 check that the other functions walk with. TextKeepingBytes maps each invalid byte
 * to a lone surrogate from U+DC80 to U+DCFF, and HoldsKeptBytes and IsKeptByte find such units
 * again. PrintableText turns those units back into their bytes, and EscapedName then shows every
 * invalid byte and control character as \xHH. NameBytesOf leads Windows names into the same
 * escaping.
 */
#include "NameBytes.h"

#include <QFile>
#include <algorithm>

// Rejects C0, C1, F5 to FF and any continuation byte as a lead; the second byte's range is
// narrowed by the lead, and every later byte must be 80 to BF. Example: E0 80 80 fails the low
// bound A0, and ED A0 80 fails the high bound 9F.
qsizetype Utf8SequenceLength(const unsigned char* bytes, qsizetype available) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // available is tested first, so bytes[1] is read only when the whole sequence fits.
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    }
    return length;
}

bool IsDecodableName(const QByteArray& name) {
    const bool plainAscii =
        std::all_of(name.begin(), name.end(), [](char byte) { return (byte & 0x80) == 0; });
#ifdef Q_OS_WIN
    // The file system's names are UTF-16 here, and the bytes of one are its UTF-8 form; the
    // system's 8-bit code page has nothing to do with them.
    if (plainAscii)
        return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.constData());
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = Utf8SequenceLength(bytes + i, name.size() - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
#else
    // Elsewhere a name is decodable when QFile's decoding and then encoding give back the same
    // bytes.
    return plainAscii || QFile::encodeName(QFile::decodeName(name)) == name;
#endif
}

bool HoldsUnpairedSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

QByteArray NameBytesOf(QStringView name) {
    QByteArray bytes;
    qsizetype textStart = 0;
    // The loop runs one past the end so the last run of text is flushed; each valid pair is
    // skipped over and each lone surrogate ends a run. Example: U+DC41 gives ED B1 81.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size()) {
            if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            if (!name[i].isSurrogate())
                continue;
        }
        bytes += name.sliced(textStart, i - textStart).toUtf8();
        if (i < name.size()) {
            const char16_t unit = name[i].unicode();
            bytes += char(0xE0 | (unit >> 12));
            bytes += char(0x80 | ((unit >> 6) & 0x3F));
            bytes += char(0x80 | (unit & 0x3F));
        }
        textStart = i + 1;
    }
    return bytes;
}

namespace {

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString EscapedName(const QByteArray& name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.constData());
    QString escaped;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = Utf8SequenceLength(bytes + i, name.size() - i);
        const QString character =
            length > 0 ? QString::fromUtf8(name.constData() + i, length) : QString();
        // A sequence is copied as text only when it decodes, is no control character and
        // round-trips on its own; otherwise only its first byte is escaped and the scan resumes at
        // the next byte.
        if (length > 0 && !IsControl(character.toUcs4().value(0)) &&
            IsDecodableName(name.mid(i, length))) {
            escaped += character;
            i += length;
        } else {
            escaped += QStringLiteral("\\x") +
                       QString::number(bytes[i], 16).rightJustified(2, u'0').toUpper();
            ++i;
        }
    }
    return escaped;
}

QString TextKeepingBytes(const QByteArray& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype available = bytes.size();
    QString text;
    for (qsizetype i = 0; i < available;) {
        const qsizetype length = Utf8SequenceLength(b + i, available - i);
        if (length == 0) {
            // Only bytes 80 to FF can land here, since every byte below 80 is a sequence of length
            // 1; FF becomes U+DCFF.
            text += QChar(char16_t(0xDC00 + b[i]));
            ++i;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + i, length);
        i += length;
    }
    return text;
}

namespace {

[[maybe_unused]] bool IsKeptByte(const QString& text, qsizetype i) {
    const char16_t c = text[i].unicode();
    // A unit in DC80 to DCFF right after a high surrogate is half of a real pair, not a kept byte.
    return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

} // namespace

bool HoldsKeptBytes(const QString& text) {
#ifdef Q_OS_WIN
    // Windows gives names and arguments as UTF-16: what no text carries is an unpaired surrogate.
    return HoldsUnpairedSurrogate(text);
#endif
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsKeptByte(text, i))
            return true;
    return false;
}

QString PrintableText(const QString& text) {
#ifdef Q_OS_WIN
    return EscapedName(NameBytesOf(text));
#endif
    QByteArray bytes;
    qsizetype textStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // Each kept unit goes back to its byte (U+DCFF to FF) and the text between goes to UTF-8,
        // undoing TextKeepingBytes before the escaping.
        if (i < text.size() && !IsKeptByte(text, i))
            continue;
        bytes += QStringView(text).sliced(textStart, i - textStart).toUtf8();
        if (i < text.size())
            bytes += char(text[i].unicode() - 0xDC00);
        textStart = i + 1;
    }
    return EscapedName(bytes);
}
