/*
 * Turns the window's arguments into one request: help, version, a refusal, or opening the window
 * with a list of local file URLs. It also supplies the help and version texts and picks a
 * windowing platform from the environment. Arguments stay raw bytes until they become URLs, so a
 * name in no known encoding keeps its exact bytes.
 */
#include "WindowCommandLine.h"

#include "base/NameBytes.h"

#include <QDir>

namespace {

QUrl localFileUrl(const QByteArray& argument, const QByteArray& workingFolder) {
    QByteArray path = argument;
    // Only relative arguments get the working folder in front. With an empty working folder, as in
    // main's first pass, they stay as given. For example, "a.yml" in "/home/u" becomes
    // "/home/u/a.yml".
    if (!QDir::isAbsolutePath(QString::fromLocal8Bit(argument)) && !workingFolder.isEmpty())
        path = workingFolder + (workingFolder.endsWith('/') ? "" : "/") + argument;
    // Percent-encoded, the bytes of a name that is not UTF-8 reach the list as they are, where
    // they are refused by name instead of being read as a look-alike.
    // A drive path ("C:/...") takes the URL's own leading slash.
    return QUrl::fromEncoded((path.startsWith('/') ? "file://" : "file:///") +
                             path.toPercentEncoding("/:"));
}

} // namespace

WindowCommandLine ReadWindowCommandLine(const QList<QByteArray>& arguments,
                                        const QByteArray& workingFolder) {
    WindowCommandLine commandLine;
    bool optionsEnded = false;
    for (const QByteArray& argument : arguments) {
        // After "--", even "-x" is a file. A lone "-" still counts as an option and is refused.
        if (!optionsEnded && argument.startsWith('-')) {
            if (argument == "--") {
                optionsEnded = true;
            } else if (argument == "-h" || argument == "--help") {
                // The first help, version or unknown option decides the answer, and the arguments
                // after it are never read.
                return {WindowCommandLine::Request::ShowHelp, {}, {}};
            } else if (argument == "-v" || argument == "--version") {
                return {WindowCommandLine::Request::ShowVersion, {}, {}};
            } else {
                return {
                    WindowCommandLine::Request::Refuse,
                    {},
                    QStringLiteral("unknown option %1 (see --help)").arg(EscapedName(argument))};
            }
            continue;
        }
        // An empty argument names no file and is skipped.
        if (!argument.isEmpty())
            commandLine.files.append(localFileUrl(argument, workingFolder));
    }
    return commandLine;
}

QString WindowHelpText() {
    return QStringLiteral(
        "Usage: velquist [FILE...]\n"
        "Opens the Velquist window, which splits YAML files into numbered pieces at a tag.\n"
        "Each FILE is added to the window's list, as a drop onto the list adds it: a folder adds\n"
        "every file of its tree.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit.\n"
        "  -v, --version  Show the version and exit.\n"
        "  --             Take every argument after it as a FILE.\n"
        "\n"
        "To split without a window (batch and headless use), run velquist-split;\n"
        "see velquist-split --help or man velquist-split.\n");
}

QString WindowVersionText() {
    return QStringLiteral("velquist " VELQUIST_VERSION "\n");
}

QByteArray PreferredPlatform(const QProcessEnvironment& environment) {
    const auto value = [&environment](const char* name) {
        return environment.value(QLatin1String(name));
    };
    // A platform already chosen, a session that is not Wayland, or no X display each leave the
    // choice to the toolkit.
    if (!value("QT_QPA_PLATFORM").isEmpty() ||
        value("XDG_SESSION_TYPE") != QLatin1String("wayland") || value("DISPLAY").isEmpty())
        return QByteArray();
    // Both desktop variables are searched together, ignoring case, so "GNOME" and "ubuntu:GNOME"
    // both match.
    const QString desktop = value("XDG_CURRENT_DESKTOP") + u':' + value("XDG_SESSION_DESKTOP");
    if (!desktop.contains(QLatin1String("gnome"), Qt::CaseInsensitive))
        return QByteArray();
    // Wayland stays the fallback where the X server's platform cannot be loaded.
    return QByteArrayLiteral("xcb;wayland");
}
