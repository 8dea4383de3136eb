#pragma once

#include <QString>

// The user's desktop folder followed by the separator; the home folder when the desktop folder
// does not exist. Throws Failure when the desktop folder cannot be resolved.
QString DesktopFolderPath();
