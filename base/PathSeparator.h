#pragma once

#include <QChar>

// The separator of paths held as text: the platform's own, "/" here. A "\" is an ordinary
// character of a name on Linux.
#ifdef Q_OS_WIN
inline constexpr QChar PathSeparator = u'\\';
#else
inline constexpr QChar PathSeparator = u'/';
#endif
