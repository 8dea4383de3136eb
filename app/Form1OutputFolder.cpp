#include "Form1.h"
#include "input/AddFolder.h"
#include "platform/ErrorTrap.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QLineEdit>

void Form1::Text1_Change() {
    Settings::write(QStringLiteral("Output Folder"), Text1->text());
}

// "...": the output folder chosen in the folder picker always ends with a separator in the box.
void Form1::PushButton2_Click() {
    ErrorTrap trap(this, Form1Location("PushButton2_Click"));
    QString chosen;
    trap.step(100, [&] {
        chosen = BrowseForFolder(this, QStringLiteral("Please select folder:"),
                                 Settings::read(QStringLiteral("LastFolderDot"), QString()));
    });
    if (trap.condition(102, [&] { return chosen.isEmpty(); }))
        return;
    trap.step(104, [&] { Settings::write(QStringLiteral("LastFolderDot"), chosen); });
    const QString separator = QDir::separator();
    if (trap.condition(106, [&] { return !chosen.endsWith(separator); }))
        trap.step(108, [&] { Text1->setText(chosen + separator); });
    else
        trap.step(110, [&] { Text1->setText(chosen); });
}
