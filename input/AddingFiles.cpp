#include "AddingFiles.h"

#include "AddFolder.h"
#include "FolderListing.h"
#include "InputList.h"
#include "base/FileAttributes.h"
#include "base/FolderContents.h"
#include "base/NameBytes.h"
#include "platform/ApplicationEnding.h"
#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "split/Paths.h"

#include <QDir>
#include <QUrl>
#include <algorithm>

namespace {

const QString TooManyFilesMessage =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add "
                   "All\" button.");

// Editors and office programs leave hidden working files and "~" lock and backup files beside the
// documents. Only the exact value hidden + archive marks such a file: a hidden file that is also
// read-only is the user's own and stays. The listing already told a regular file from the rest, and
// only a hidden file (a name starting with ".") can have that value, so only such a file costs a
// look at its attributes.
bool IsKeptFile(const QString& folder, const FolderEntry& file) {
    constexpr int HiddenArchiveFile = FileAttribute::Hidden | FileAttribute::Archive;
    if (file.name.startsWith(u'~'))
        return false;
    return !file.name.startsWith(u'.') ||
           FileAttributes(folder + PathSeparator + file.name) != HiddenArchiveFile;
}

// A name that no text carries is never added, since the look-alike text would name another file or
// none. The user reads of such names in one report per add, however many there are.
void ReportUndecodableNames(const ErrorTrap& trap, int line, const QStringList& paths) {
    constexpr qsizetype NamesShown = 10;
    if (paths.isEmpty())
        return;
#ifdef Q_OS_WIN
    const QString encoding = QStringLiteral("UTF-16");
#else
    const QString encoding = QStringLiteral("UTF-8");
#endif
    QString text =
        paths.size() == 1
            ? QStringLiteral("Cannot add 1 file: its name is not valid %1, so no text names "
                             "it exactly:")
                  .arg(encoding)
            : QStringLiteral("Cannot add %1 files: their names are not valid %2, so no text "
                             "names them exactly:")
                  .arg(paths.size())
                  .arg(encoding);
    for (qsizetype i = 0; i < std::min(paths.size(), NamesShown); ++i)
        text += QStringLiteral("\r\n") + paths[i];
    if (paths.size() > NamesShown)
        text += QStringLiteral("\r\n... and %1 more").arg(paths.size() - NamesShown);
    trap.report(line, text);
}

// Appends the kept files of every folder of a scanned folder list, folder by folder in list order,
// each folder's files in one batch. The paths (escaped) of files whose names no text carries go
// to undecodable. The steps are numbered from firstLine for the caller's error trap.
void AddFilesOfFolders(InputList& list, const QStringList& folders,
                       const FileSystemFolderListing& listing, ErrorTrap& trap, int firstLine,
                       QStringList& undecodable) {
    for (const QString& listed : folders) {
        if (ApplicationIsEnding())
            return;
        const QString folder = listed.chopped(1);
        FolderFiles files;
        trap.step(firstLine, [&] { files = listing.files(listed); });
        // A name holds no separator, so every doubled separator of a path lies in its folder.
        const QString prefix = CollapseDoubledSeparators(folder + PathSeparator);
        QStringList kept;
        for (const FolderEntry& file : files.entries) {
            if (trap.condition(firstLine + 2, [&] { return IsKeptFile(folder, file); }))
                kept.append(prefix + file.name);
        }
        trap.step(firstLine + 4, [&] { list.AddInputFiles(kept); });
        for (const UndecodableEntry& file : files.undecodable) {
            if (!file.name.startsWith('~'))
                undecodable.append(prefix + EscapedName(file.name));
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
    trap.step(100, [&] { lastFolder = Settings::read(Settings::Key::LastFolderAdded); });
    QString folder;
    trap.step(102, [&] {
        folder = BrowseForFolder(form, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (folder.isEmpty())
        return;
    trap.step(104, [&] { Settings::write(Settings::Key::LastFolderAdded, folder); });

    SetBusyPointer(form, true);
    QStringList folders{folder + PathSeparator};
    const FileSystemFolderListing listing(QStringLiteral("*.") + extension);
    trap.step(106, [&] { AppendSubFolders(folders, true, listing, form); });
    QStringList undecodable;
    AddFilesOfFolders(list, folders, listing, trap, 108, undecodable);
    ReportUndecodableNames(trap, 108, undecodable);
    SetBusyPointer(form, false);
}

void AddDroppedFiles(QWidget* form, InputList& list, const QList<QUrl>& files) {
    ErrorTrap trap(form, Form1Location("ListView1_OLEDragDrop"));
    QStringList undecodableDropped;
    QStringList undecodableInFolders;
    for (const QUrl& file : files) {
        if (ApplicationIsEnding())
            return;
        const QString path = QDir::toNativeSeparators(file.toLocalFile());
#ifdef Q_OS_WIN
        // The shell sends the names as UTF-16, exactly as the file system holds them.
        if (HoldsUnpairedSurrogate(path)) {
            undecodableDropped.append(EscapedName(NameBytesOf(path)));
            continue;
        }
#else
        // The path's bytes as the desktop sent them; as text they might name another file.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(file.path(QUrl::FullyEncoded).toLatin1());
        if (!IsDecodableName(bytes)) {
            undecodableDropped.append(EscapedName(bytes));
            continue;
        }
#endif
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
        const FileSystemFolderListing listing(QStringLiteral("*.*"));
        AppendSubFolders(folders, true, listing, form);
        AddFilesOfFolders(list, folders, listing, trap, 102, undecodableInFolders);
    }
    ReportUndecodableNames(trap, 100, undecodableDropped);
    ReportUndecodableNames(trap, 102, undecodableInFolders);
}
