#pragma once

#ifndef Q_OS_UNIX
#include <QFile>
#endif

// An open file of the engine's reader or of a piece: a descriptor on Unix, where both open with
// flags that QFile does not offer (never waiting, never following a link); a QFile elsewhere.
struct SystemFile {
#ifdef Q_OS_UNIX
    int descriptor = -1;
#else
    QFile file;
#endif
};
