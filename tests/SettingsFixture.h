#pragma once

#include "TestEnvironment.h"
#include "settings/SettingsKeys.h"

#include <QSettings>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// The settings store as the tests see it: started empty, and read or written raw, past the
// defaults and conversions of the program's own reads. Each test program has a home folder of its
// own (TestEnvironment.cpp), so the store is never the user's.
namespace TestStore {

inline QSettings raw() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, Settings::ApplicationName);
}

inline QString keyPath(QStringView name) {
    return Settings::SectionName + QLatin1Char('/') + name.toString();
}

// Starts from an empty store: no key is present. Refuses to empty any store but the test's own.
inline void startClean() {
    QSettings store = raw();
    if (!store.fileName().startsWith(TestEnvironment::homeFolder() + QLatin1Char('/')))
        qFatal("The settings store %s is not the test's own", qPrintable(store.fileName()));
    store.clear();
    store.sync();
}

inline bool contains(QStringView name) {
    return raw().contains(keyPath(name));
}
inline bool contains(const Settings::StoredKey& key) {
    return contains(key.name());
}

// The stored text; empty when the key is absent.
inline QString value(QStringView name) {
    return raw().value(keyPath(name)).toString();
}
inline QString value(const Settings::StoredKey& key) {
    return value(key.name());
}

inline void setValue(const Settings::StoredKey& key, const QString& value) {
    QSettings store = raw();
    store.setValue(keyPath(key.name()), value);
    store.sync();
}

} // namespace TestStore
