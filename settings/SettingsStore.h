#pragma once

#include <QString>

// The per-user settings store: keyed text values under the application name "Harlwick" and the
// section "Velquist". Every value is read where it is needed, with the caller's default, and
// written the moment it changes; nothing is cached.
namespace Settings {

// The stored text; the default when the key is absent (a read never writes).
QString read(const QString& key, const QString& defaultValue);
QString read(const QString& key, int defaultValue);  // "1" for 1
QString read(const QString& key, bool defaultValue); // "True" / "False"
void write(const QString& key, const QString& value);

QString booleanText(bool value); // "True" / "False"

// Leading number: blanks skipped, the longest numeric prefix taken; 0 without one. Never fails.
double leadingNumber(const QString& text);
// Strict Boolean: "True" or "False" in any letter case, or a number (0 is false). Anything else
// throws Failure (type mismatch).
bool strictBoolean(const QString& text);

} // namespace Settings
