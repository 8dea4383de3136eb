#include "Form1.h"
#include "WindowCommandLine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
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

QList<QByteArray> argumentsAfterProgram(int argc, char* argv[]) {
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
}

// Help and version are printed and end the program; a refused command line too, with status 2.
// Nothing is answered for a command line that opens the window.
bool answeredWithoutWindow(const WindowCommandLine& commandLine, int& status) {
    switch (commandLine.request) {
    case WindowCommandLine::Request::ShowHelp:
        print(stdout, WindowHelpText());
        status = 0;
        return true;
    case WindowCommandLine::Request::ShowVersion:
        print(stdout, WindowVersionText());
        status = 0;
        return true;
    case WindowCommandLine::Request::Refuse:
        print(stderr, QStringLiteral("velquist: ") + commandLine.refusal + u'\n');
        status = 2;
        return true;
    case WindowCommandLine::Request::OpenWindow:
        break;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    int status = 0;
    // Help and version need no display. An option unknown here may still be one of the toolkit's
    // own (-platform, -style), which it takes off the command line below.
    const WindowCommandLine early = ReadWindowCommandLine(argumentsAfterProgram(argc, argv), {});
    if (early.request != WindowCommandLine::Request::Refuse && answeredWithoutWindow(early, status))
        return status;

    if (!displayAvailable()) {
        std::fputs("velquist: no display to open the window on (DISPLAY is not set); split "
                   "without a window with: velquist-split --tag TAG [--every X] [--out DIR] "
                   "FILE...\n",
                   stderr);
        return 1;
    }
    const QByteArray platform = PreferredPlatform(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);

    QApplication app(argc, argv);
    const WindowCommandLine commandLine = ReadWindowCommandLine(
        argumentsAfterProgram(argc, argv), QFile::encodeName(QDir::currentPath()));
    if (answeredWithoutWindow(commandLine, status))
        return status;

    // Wayland desktops match the window to its menu entry, and so to its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELQUIST_APP_ID));
    Form1 window;
    window.show();
    // Once the window is on screen, so that a file that cannot be added is reported over it.
    if (!commandLine.files.isEmpty())
        QTimer::singleShot(0, &window, [&] { window.addStartUpFiles(commandLine.files); });
    return app.exec();
}
