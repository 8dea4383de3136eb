#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Names and paths are bytes to the file system and text to the program. Bytes that are not
// valid UTF-8 would become replacement characters in text, which name another file or none, so
// such names are told apart and shown by their bytes, never opened by a look-alike.

// The length of the well-formed UTF-8 sequence at the start of bytes (no overlong forms, no
// surrogates, nothing beyond U+10FFFF), or 0 when none starts there.
qsizetype Utf8SequenceLength(const unsigned char* bytes, qsizetype available);

// True when text carries these name bytes exactly: turned into text and back, they are the same.
bool IsDecodableName(const QByteArray& name);

// True when text holds a surrogate that is not half of a pair. Windows names are UTF-16 and may
// hold one; such a name is no text that a message or another name can carry exactly.
bool HoldsUnpairedSurrogate(QStringView text);

// The bytes of a UTF-16 name: UTF-8, with an unpaired surrogate in its three-byte form, which is no
// valid UTF-8, so EscapedName shows it by its bytes (\xED\xA0\x80 for U+D800).
QByteArray NameBytesOf(QStringView name);

// Bytes for a message or a terminal: valid text as text, and every other byte and every control
// character (below 32, and 127 to 159) as \xHH, for example a\xFF.yml or esc\x1B[31m.yml.
QString EscapedName(const QByteArray& name);

// Bytes as text, keeping every byte: bytes that are not UTF-8 become lone surrogates U+DC80 to
// U+DCFF, which no UTF-8 text decodes to, so a name holding them is told apart and never opens a
// look-alike. Command-line arguments and the working folder come in this way.
QString TextKeepingBytes(const QByteArray& bytes);
// Whether text made by TextKeepingBytes kept a byte that is not UTF-8; on Windows, whether text
// holds an unpaired surrogate.
bool HoldsKeptBytes(const QString& text);
// The text as it can be shown on a terminal and read back: kept bytes, and control characters
// such as ESC or BEL, as \xHH.
QString PrintableText(const QString& text);
