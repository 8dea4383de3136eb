#pragma once

#include <QString>

class QWidget;

// Switches the main window to its skinned look when the skin file "x/o.cjs" ships with the
// program; without it the window keeps its plain, white look. With it, the window, its frames and
// its option buttons (and any check box or label) take the button-face colour of the window's own
// light colours, and the skin component "SkinFramework1" of the window draws it from the skin file.
// Failures of the component are thrown as Failure; what was done before them stays.
void ApplySkin(QWidget* form);

// The skin file in the program folder.
QString SkinFilePath();
