#pragma once

#include <QByteArray>
#include <QList>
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
