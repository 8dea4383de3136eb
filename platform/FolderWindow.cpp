#include "FolderWindow.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace {

struct TestRecord {
    bool enabled = false;
    QStringList opened;
};

TestRecord& testRecord() {
    static TestRecord record;
    return record;
}

} // namespace

void OpenFolderWindow(const QString& folder) {
    TestRecord& test = testRecord();
    if (test.enabled) {
        test.opened.append(folder);
        return;
    }
    // Without a screen there is no file browser to show; starting one would only leave a stray
    // process behind.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // A file URL names the folder as it stands: nothing in the path is interpreted by a shell.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

namespace FolderWindowForTesting {

void enable() {
    testRecord().enabled = true;
}

QStringList takeOpened() {
    QStringList opened;
    opened.swap(testRecord().opened);
    return opened;
}

} // namespace FolderWindowForTesting
