#include "SettingsStore.h"

#include "SettingsKeys.h"
#include "base/Failure.h"
#include "base/NumberText.h"

#include <QSettings>

namespace {

QString keyPath(const Settings::StoredKey& key) {
    return Settings::SectionName + QLatin1Char('/') + key.name().toString();
}

QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, Settings::ApplicationName);
}

} // namespace

namespace Settings {

QString read(const FixedDefaultKey& key) {
    return store().value(keyPath(key), key.defaultText().toString()).toString();
}

QString read(const ComputedDefaultKey& key, QString (*computeDefault)()) {
    const QString defaultValue = computeDefault();
    return store().value(keyPath(key), defaultValue).toString();
}

void write(const StoredKey& key, const QString& value) {
    QSettings settings = store();
    settings.setValue(keyPath(key), value);
    settings.sync();
}

QString booleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

double leadingNumber(const QString& text) {
    return LeadingNumberValue(text);
}

bool strictBoolean(const QString& text) {
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (ReadsAsNumber(text))
        return ParseNumber(text) != 0.0;
    throw Failure(
        QStringLiteral("Type mismatch: the stored value \"%1\" is not True or False.").arg(text));
}

} // namespace Settings
