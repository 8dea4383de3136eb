#pragma once

#include <QString>

// The folder that holds the executable, without a trailing separator (unless it is the root).
// Files that ship beside the program (Samples, drag.ico, HAND-M.CUR, x/o.cjs) are found under it.
QString ProgramFolder();
// The path of a file or folder shipped beside the program, e.g. "Samples/" or "x/o.cjs".
QString BesideProgram(const QString& relativePath);
// Tests point the program folder at a folder of their own.
void SetProgramFolderForTesting(const QString& folder);
