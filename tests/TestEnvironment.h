#pragma once

#include <QString>

// What every test program starts from, however it is started (by ctest, or directly from a shell):
// a home folder of its own, made before main() and removed at its end, with the user's
// configuration, data and cache folders and the settings store inside it; and Qt's offscreen
// platform. So no test ever reads or changes the user's own settings or files. TestEnvironment.cpp
// does this; every test program is built with it (velquist_add_test).
namespace TestEnvironment {

// The home folder the test program runs with.
QString homeFolder();

// The build folder that holds the programs and what ships beside them.
inline QString programFolder() {
    return QStringLiteral(VELQUIST_TEST_PROGRAM_DIR);
}

// A file or folder of the source tree, such as "resources/Samples".
inline QString sourcePath(const QString& relative) {
    return QStringLiteral(VELQUIST_TEST_SOURCE_DIR) + QLatin1Char('/') + relative;
}

} // namespace TestEnvironment
