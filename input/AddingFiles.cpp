#include "AddingFiles.h"

#include "AddFolder.h"
#include "InputList.h"
#include "base/FileAttributes.h"
#include "platform/ApplicationEnding.h"
#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "split/Paths.h"

namespace {

const QString TooManyFilesMessage =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add "
                   "All\" button.");

// Editors and office programs leave hidden working files and "~" lock and backup files beside the
// documents. Only the exact value hidden + archive marks such a file: a hidden file that is also
// read-only is the user's own and stays.
bool IsKeptFile(const QString& folder, const QString& name) {
    constexpr int HiddenArchiveFile = FileAttribute::Hidden | FileAttribute::Archive;
    const QString path = folder + PathSeparator + name;
    return !name.startsWith(u'~') && IsExistingFile(path) &&
           FileAttributes(path) != HiddenArchiveFile;
}

// Appends the kept files matching pattern of every folder of a scanned folder list, folder by
// folder in list order. The steps are numbered from firstLine for the caller's error trap.
void AddFilesOfFolders(InputList& list, const QStringList& folders, const QString& pattern,
                       ErrorTrap& trap, int firstLine) {
    for (const QString& listed : folders) {
        if (ApplicationIsEnding())
            return;
        const QString folder = listed.chopped(1);
        QStringList names;
        trap.step(firstLine, [&] { names = ListFolderFiles(folder, pattern); });
        for (const QString& name : names) {
            if (trap.condition(firstLine + 2, [&] { return IsKeptFile(folder, name); })) {
                trap.step(firstLine + 4, [&] {
                    list.AddInputFile(CollapseDoubledSeparators(folder + PathSeparator + name));
                });
            }
        }
    }
}

} // namespace

void AddFilesThroughDialog(QWidget* form, InputList& list) {
    ErrorTrap trap(form, Form1Location("PushButton7_Click"));
    // Multiple selection; the dialog layer keeps the classic result and its 30000-character buffer.
    const QString title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
    const QString filter = QStringLiteral("YAML Files (*.yml)");

    QString fileName;
    bool tooManyFiles = false;
    trap.step(100, [&] {
        try {
            fileName = Dialogs::openFiles(form, title, filter);
        } catch (const Dialogs::FileNameBufferTooSmall&) {
            tooManyFiles = true;
        }
    });
    if (tooManyFiles) {
        Dialogs::message(form, TooManyFilesMessage);
        return;
    }
    if (fileName.isEmpty())
        return;

    const QStringList parts = fileName.split(QChar(u'\0'));
    if (parts.size() == 1) {
        trap.step(102, [&] { list.AddInputFile(parts.first()); });
        return;
    }
    // The folder and the names: a root folder already ends with the separator.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        trap.step(104, [&] {
            list.AddInputFile(CollapseDoubledSeparators(parts.first() + PathSeparator + parts[i]));
        });
    }
}

void AddFolderTree(QWidget* form, InputList& list) {
    ErrorTrap trap(form, Form1Location("PushButton8_Click"));
    const QString extension = QStringLiteral("yml");

    QString lastFolder;
    trap.step(100, [&] { lastFolder = Settings::read(Settings::Key::LastFolderAdded, QString()); });
    QString folder;
    trap.step(102, [&] {
        folder = BrowseForFolder(form, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (folder.isEmpty())
        return;
    trap.step(104, [&] { Settings::write(Settings::Key::LastFolderAdded, folder); });

    SetBusyPointer(form, true);
    QStringList folders{folder + PathSeparator};
    trap.step(106, [&] { AppendSubFolders(folders, true, form); });
    AddFilesOfFolders(list, folders, QStringLiteral("*.") + extension, trap, 108);
    SetBusyPointer(form, false);
}

void AddDroppedPaths(QWidget* form, InputList& list, const QStringList& paths) {
    ErrorTrap trap(form, Form1Location("ListView1_OLEDragDrop"));
    for (const QString& path : paths) {
        if (ApplicationIsEnding())
            return;
        bool isFolder = false;
        // A path that cannot be queried (it vanished since the drag began) is reported and left
        // out; the rest of the drop goes on.
        if (!trap.step(100,
                       [&] { isFolder = (FileAttributes(path) & FileAttribute::Directory) != 0; }))
            continue;
        if (!isFolder) {
            list.AddInputFile(path);
            continue;
        }
        // Each dropped folder gets a list of its own, so it contributes its tree once.
        QStringList folders{path + PathSeparator};
        AppendSubFolders(folders, true, form);
        AddFilesOfFolders(list, folders, QStringLiteral("*.*"), trap, 102);
    }
}
