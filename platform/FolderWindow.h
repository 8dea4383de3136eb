#pragma once

#include <QString>
#include <QStringList>

// Opens a folder in the desktop's file browser and returns at once, without waiting for the
// browser. Whether the browser could be started is not reported: the user sees the window or not,
// and the program has nothing to do either way.
void OpenFolderWindow(const QString& folder);

// Tests: once enabled, folders are only recorded, never opened.
namespace FolderWindowForTesting {

void enable();
// The folders asked for since the last call, oldest first.
QStringList takeOpened();

} // namespace FolderWindowForTesting
