#pragma once

class QWidget;

// Switches the main window to its skinned look when the skin file "x/o.cjs" ships beside the
// program; without it the window keeps its plain, white look.
void ApplySkin(QWidget* form);
