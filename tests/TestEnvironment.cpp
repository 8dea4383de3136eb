#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Made while the program's globals are made, before main() and so before anything reads the
// settings store or the home folder: the store's folder is fixed at its first use.
class OwnHome {
public:
    OwnHome() : folder_(QDir::tempPath() + QStringLiteral("/velquist-test-home-XXXXXX")) {
        if (!folder_.isValid()) {
            std::fprintf(stderr, "cannot make the test's home folder: %s\n",
                         qPrintable(folder_.errorString()));
            std::exit(EXIT_FAILURE);
        }
        const QString home = folder_.path();
        const QString config = home + QStringLiteral("/.config");
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
        // Where the settings store does not follow the environment (Windows keeps it in the
        // user's application-data folder), it is moved all the same.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
        // The tests drive real windows that nobody sees, on every desktop.
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_WIN
        // The offscreen platform reads its fonts from one folder, by default one of Qt's own that
        // does not exist: without fonts no caption would be measured as the window shows it. The
        // system's fonts, unless the caller names a folder (Wine's run names its own).
        if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
            qputenv("QT_QPA_FONTDIR", qgetenv("WINDIR") + "\\Fonts");
#endif
    }

    QString path() const {
        return folder_.path();
    }

private:
    QTemporaryDir folder_;
};

const OwnHome ownHome;

} // namespace

namespace TestEnvironment {

QString homeFolder() {
    return ownHome.path();
}

} // namespace TestEnvironment
