/*
 * Registers a settings-store observer that reports each save failure in a message box over the
 * given window, naming the file and the reason.
 */
#include "SettingsSaveFailure.h"

#include "platform/Dialogs.h"
#include "settings/SettingsStore.h"

#include <QPointer>
#include <QWidget>

void ShowSettingsSaveFailuresOver(QWidget* window) {
    // A QPointer turns null when the window is destroyed, so the observer never holds a dangling
    // window.
    Settings::setSaveFailureObserver([window = QPointer<QWidget>(window)](
                                         const Settings::SaveFailure& failure) {
        Dialogs::message(window, QStringLiteral("Your settings cannot be saved in \"%1\": %2.\r\r"
                                                "Velquist goes on, but it will not remember the "
                                                "choices you make when it starts again.")
                                     .arg(failure.file, failure.reason));
    });
}
