#pragma once

#include <QString>
#include <QStringList>

class FolderListing;
class QWidget;

// The folder picker: a modal chooser of existing folders with the prompt shown and the initial
// folder preselected. Returns the chosen folder without a trailing separator (except the root),
// or the empty text when the user cancels.
QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder);

// Extends folders (paths ending with the separator) with their sub-folders, level by level: first
// every accepted sub-folder one level down, grouped by parent in the list's order, then those two
// levels down, and so on when recurse is set. Hidden system folders (attribute value 22 or 1046)
// are passed over with their subtrees, unless they are the root; sub-folders with unacceptable
// names are left out; folders of 260 characters or more are not looked into. A folder that denies
// listing or has vanished is removed from the list without a message. Any other failure is
// reported in a box titled with the application title, owned by owner, and the scan goes on. Gives
// the event loop a turn before each folder, for each sub-folder found and for each one copied.
void AppendSubFolders(QStringList& folders, bool recurse, const FolderListing& listing,
                      QWidget* owner = nullptr);
// The same on the real file system.
void AppendSubFolders(QStringList& folders, bool recurse, QWidget* owner = nullptr);

// True at the first character that the folder scan does not accept in a name: a control
// character (below 32, or 127 to 159) or "?".
bool HasUnsafeCharacters(const QString& name);
// A sub-folder name that the folder scan accepts: shorter than 260 characters, not "." or "..",
// and free of unsafe characters.
bool IsAcceptableFolderName(const QString& name);
