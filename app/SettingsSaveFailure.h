#pragma once

class QWidget;

// Settings that cannot be saved (a home folder that cannot be written, a file where the
// configuration folder should be) are shown once a run in a message box over the window, naming
// the settings file and the reason; the program goes on without saving.
void ShowSettingsSaveFailuresOver(QWidget* window);
