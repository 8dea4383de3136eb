#pragma once

#include "base/PathSeparator.h"

#include <QString>
#include <QStringList>

struct FolderContents;

// Path helpers and file-system probes. Paths are texts with the platform's separator ("/" here).
// The text helpers accept any text; the probes never fail, every failure of the file system is
// the answer false.

// The path with the platform's separator in place of every "/": Windows takes "/" for a separator
// too, so a folder typed as "C:/data/" is the folder "C:\data\", and the program splits, joins and
// shows its paths at "\". Elsewhere the text as it is.
QString WithPlatformSeparators(const QString& path);
// The text after the last separator; the whole path when there is none.
QString GetFileName(const QString& path);
// The text up to and including the last separator; empty when there is none.
QString GetFolderPath(const QString& path);
// The name without its last extension; a name whose only dot is its first character is kept.
QString RemoveExtension(const QString& name);
// The folder that holds `path`: GetFolderPath(), or "." for a bare name.
QString ContainingFolder(const QString& path);
// Collapses doubled separators pair by pair from the left. A leading run of separators becomes one
// separator on Linux (two on Windows, the network-path form).
QString CollapseDoubledSeparators(const QString& path);

// True for an existing folder (links are followed).
bool IsExistingFolder(const QString& path);
// True for an existing file or folder.
bool PathExists(const QString& path);
// True for an existing regular file, or a link to one; never a folder, pipe, socket or device.
bool IsExistingFile(const QString& path);

// Whether the folder finds a name in any letter case, as folders on most Windows volumes, on FAT
// and in Linux folders marked for it do. The file system is asked, and nothing is made: a name
// that stands in the folder is looked up in another letter case, or, in an empty folder, the
// folder's own name in its parent. Where nothing can tell, the answer is the system's usual one.
bool FolderIgnoresCase(const QString& folder);

// True when the name matches the wildcard pattern ("*" and "?"), without regard to letter case;
// "*.*" matches every name, with or without a dot.
bool MatchesWildcard(const QString& name, const QString& pattern);

// The names (without the folder) of the files directly inside folder that match pattern, hidden
// files included, folders left out, each accepted by IsExistingFile, in name order. A folder that
// does not exist gives no names; any other failure of the listing throws Failure naming the folder
// and the system's reason.
QStringList ListFolderFiles(const QString& folder, const QString& pattern);
// The same over a listing of one's own in place of the file system's, so that tests can make a
// folder deny access, which the real file system never does to root.
using FolderLister = FolderContents (*)(const QString& folder);
QStringList ListFolderFiles(const QString& folder, const QString& pattern, FolderLister listFolder);
