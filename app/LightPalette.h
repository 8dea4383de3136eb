#pragma once

#include <QPalette>

// The window's own colours: a light scheme that the window keeps whatever the desktop's colour
// scheme, so that every caption stays dark on a light background on a dark desktop too. They are
// the toolkit's light colours, which the window was designed with: the plain look turns its
// backgrounds white on top of them, the skinned look takes their button face.
QPalette LightPalette();
