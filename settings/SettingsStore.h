#pragma once

#include "SettingsKeys.h"

#include <QString>
#include <functional>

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

// A value that could not be saved: the settings file, and why it cannot be written, in the
// system's words where it gives them ("Permission denied", "Not a directory").
struct SaveFailure {
    QString file;
    QString reason;
};
// Who is told when a value cannot be saved (the window shows it to the user). Only the first
// failure of the program's run is told: every later write fails the same way, and the user has
// heard of it once. A failure before anyone listens goes to the program's log.
void setSaveFailureObserver(std::function<void(const SaveFailure&)> observer);
// Tests start each case as if no value had failed to be saved yet.
void resetSaveFailureReportForTesting();

QString booleanText(bool value); // "True" / "False"

// Leading number: blanks skipped, the longest numeric prefix taken; 0 without one. Never fails.
double leadingNumber(const QString& text);
// Strict Boolean: "True" or "False" in any letter case, or a number (0 is false). Anything else
// throws Failure (type mismatch).
bool strictBoolean(const QString& text);

} // namespace Settings
