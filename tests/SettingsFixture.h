#pragma once

#include "settings/SettingsKeys.h"

#include <QSettings>
#include <QString>

// The settings store as the tests see it: started empty, and read or written raw, past the
// defaults and conversions of the program's own reads.
namespace TestStore {

inline QSettings raw() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, Settings::ApplicationName);
}

inline QString keyPath(const QString& key) {
    return Settings::SectionName + QLatin1Char('/') + key;
}

// Starts from an empty store: no key is present.
inline void startClean() {
    QSettings store = raw();
    store.clear();
    store.sync();
}

inline bool contains(const QString& key) {
    return raw().contains(keyPath(key));
}

// The stored text; empty when the key is absent.
inline QString value(const QString& key) {
    return raw().value(keyPath(key)).toString();
}

inline void setValue(const QString& key, const QString& value) {
    QSettings store = raw();
    store.setValue(keyPath(key), value);
    store.sync();
}

} // namespace TestStore
