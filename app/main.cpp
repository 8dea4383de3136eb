#include "Form1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// Without any display the toolkit would stop with a message about platform plugins; say plainly
// what is missing and how to split without a window.
bool displayAvailable() {
#if defined(Q_OS_LINUX)
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
#else
    return true;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    if (!displayAvailable()) {
        std::fputs("velquist: no display to open the window on (DISPLAY is not set); split "
                   "without a window with: velquist-split --tag TAG [--every X] [--out DIR] "
                   "FILE...\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Wayland desktops match the window to its menu entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELQUIST_APP_ID));
    Form1 window;
    window.show();
    return app.exec();
}
