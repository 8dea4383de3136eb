#pragma once

#include "SettingsKeys.h"

#include <QString>

// The per-user settings store: keyed text values under the application name "Harlwick" and the
// section "Velquist". Every value is read where it is needed and written the moment it changes;
// nothing is cached.
namespace Settings {

// The stored text; the key's default when the key is absent (a read never writes).
QString read(const FixedDefaultKey& key);
// The stored text; computeDefault() when the key is absent. The default is worked out before the
// store is looked at, so a default that cannot be worked out (it throws) fails the read even when
// the store holds a value.
QString read(const ComputedDefaultKey& key, QString (*computeDefault)());
void write(const StoredKey& key, const QString& value);

QString booleanText(bool value); // "True" / "False"

// Leading number: blanks skipped, the longest numeric prefix taken; 0 without one. Never fails.
double leadingNumber(const QString& text);
// Strict Boolean: "True" or "False" in any letter case, or a number (0 is false). Anything else
// throws Failure (type mismatch).
bool strictBoolean(const QString& text);

} // namespace Settings
