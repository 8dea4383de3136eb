#pragma once

#include <QString>

// The user's desktop folder followed by the separator. Throws Failure when the desktop folder
// cannot be resolved.
QString DesktopFolderPath();
