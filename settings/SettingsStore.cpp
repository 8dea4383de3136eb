#include "SettingsStore.h"

#include "SettingsKeys.h"
#include "base/Failure.h"
#include "base/NumberText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QtGlobal>
#include <utility>

namespace {

struct SaveFailureReport {
    std::function<void(const Settings::SaveFailure&)> observer;
    bool told = false;
};

SaveFailureReport& saveFailureReport() {
    static SaveFailureReport report;
    return report;
}

// The settings store says only that the file cannot be written. Starting to write it as the store
// does (a new file beside it, which then takes its place) gives the system's reason. Where its
// folder is missing, the store could not make it: starting to write in the place of the first
// missing folder tells why.
QString whyNotWritable(const QString& file) {
    QFileInfo target(file);
    while (!QFileInfo::exists(target.absolutePath()) && !QFileInfo(target.absolutePath()).isRoot())
        target = QFileInfo(target.absolutePath());
    QSaveFile attempt(target.absoluteFilePath());
    if (!attempt.open(QIODevice::WriteOnly)) {
        // Windows ends its reasons with a full stop; the message that quotes one has its own.
        QString reason = attempt.errorString();
        while (reason.endsWith(u'.'))
            reason.chop(1);
        return reason;
    }
    attempt.cancelWriting();
    return QStringLiteral("it or its lock file cannot be written");
}

void tellSaveFailure(const QString& file) {
    SaveFailureReport& report = saveFailureReport();
    if (report.told)
        return;
    report.told = true;
    const Settings::SaveFailure failure{file, whyNotWritable(file)};
    if (report.observer)
        report.observer(failure);
    else
        qWarning("Cannot save the settings in %s: %s", qPrintable(failure.file),
                 qPrintable(failure.reason));
}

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
    if (settings.status() == QSettings::AccessError)
        tellSaveFailure(QDir::toNativeSeparators(settings.fileName()));
}

void setSaveFailureObserver(std::function<void(const SaveFailure&)> observer) {
    saveFailureReport().observer = std::move(observer);
}

void resetSaveFailureReportForTesting() {
    saveFailureReport().told = false;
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
