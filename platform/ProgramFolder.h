#pragma once

#include <QString>

// The program folder: the folder that holds the files shipped with the program (Samples, drag.ico,
// HAND-M.CUR, x/o.cjs), without a trailing separator (unless it is the root). In the build folder
// that is the executable's own folder; installed, it is the data folder share/velquist beside the
// bin/ folder that holds the executable.
QString ProgramFolder();
// The path of a file or folder shipped with the program, e.g. "Samples/" or "x/o.cjs".
QString BesideProgram(const QString& relativePath);
// Tests point the program folder at a folder of their own.
void SetProgramFolderForTesting(const QString& folder);
