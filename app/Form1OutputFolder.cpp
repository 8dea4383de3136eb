/*
 * Keeps the output folder box and the settings store in step. Each edit of the box is written
 * straight to the store. The folder picker starts at the last folder chosen and fills the box with
 * the new choice, ending in a separator.
 */
#include "Form1.h"
#include "base/PathSeparator.h"
#include "input/AddFolder.h"
#include "platform/ErrorTrap.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

#include <QLineEdit>

void Form1::Text1_Change() {
    Settings::write(Settings::Key::OutputFolder, Text1->text());
}

// "...": the output folder chosen in the folder picker always ends with a separator in the box.
void Form1::PushButton2_Click() {
    ErrorTrap trap(this, Form1Location("PushButton2_Click"));
    QString chosen;
    trap.step(100, [&] {
        chosen = BrowseForFolder(this, QStringLiteral("Please select folder:"),
                                 Settings::read(Settings::Key::LastOutputFolderChosen));
    });
    // An empty choice leaves the box and the remembered folder as they were.
    if (trap.condition(102, [&] { return chosen.isEmpty(); }))
        return;
    trap.step(104, [&] { Settings::write(Settings::Key::LastOutputFolderChosen, chosen); });
    // The bare choice is remembered, and the separator is added only for the box. For example,
    // "/data/out" shows as "/data/out/" when the separator is "/".
    if (trap.condition(106, [&] { return !chosen.endsWith(PathSeparator); }))
        trap.step(108, [&] { Text1->setText(chosen + PathSeparator); });
    else
        trap.step(110, [&] { Text1->setText(chosen); });
}
