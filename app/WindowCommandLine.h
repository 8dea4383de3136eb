#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

// The command line of the window: `velquist [FILE...]`, as a file manager's "Open With" starts it,
// or `--help` and `--version`, answered without opening a window.
struct WindowCommandLine {
    enum class Request { OpenWindow, ShowHelp, ShowVersion, Refuse };
    Request request = Request::OpenWindow;
    // The files to list at start-up, in order, each a local file URL holding the argument's exact
    // bytes, made a full path from the working folder when relative (".." stays for the file
    // system to follow). They are added as a drop onto the list adds them.
    QList<QUrl> files;
    // What was wrong, for Refuse.
    QString refusal;
};

// Reads the arguments after the program's name. workingFolder holds the bytes of the working
// folder, to make relative files full paths. Options end at "--"; "-h"/"--help" and
// "-v"/"--version" are answered at once, any other option is refused.
WindowCommandLine ReadWindowCommandLine(const QList<QByteArray>& arguments,
                                        const QByteArray& workingFolder);

// What --help and --version print.
QString WindowHelpText();
QString WindowVersionText();

// The windowing platform to open the window on, given the environment it starts in; empty to leave
// the choice to the toolkit. On a Wayland desktop that leaves title bars to the programs (GNOME's),
// the toolkit draws one of its own, which always offers to maximise this fixed-size window; through
// the desktop's X server (XWayland), where it is available, the desktop's own title bar leaves
// maximise out. A platform the user chose (QT_QPA_PLATFORM) is kept.
QByteArray PreferredPlatform(const QProcessEnvironment& environment);
