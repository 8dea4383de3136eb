#pragma once

#include "base/ErrorReport.h"
#include "base/Failure.h"

#include <QFileDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Every modal dialog and message box of Velquist goes through here, so that tests can answer them
// in advance and never block on a real dialog.
namespace Dialogs {

enum class Icon { None, Information, Exclamation, Question };

// A message box with one OK button. An empty title means the application title.
void message(QWidget* parent, const QString& text, Icon icon = Icon::None,
             const QString& title = QString());

// A question box with Yes and No, no icon, the application title. True for Yes.
bool askYesNo(QWidget* parent, const QString& text);

// The error box: the report's text, exclamation icon, OK, and the title "Application Error"
// unless another is given.
void errorReport(QWidget* parent, const ErrorReport& report, const QString& title = QString());
inline const QString ErrorTitle = QStringLiteral("Application Error");

// The file-open dialog can return at most this many characters, NUL separators and the two
// terminating NULs included.
inline constexpr int FileNameBufferSize = 30000;

// Thrown by openFiles when the chosen names do not fit into the file-name buffer.
class FileNameBufferTooSmall : public Failure {
public:
    FileNameBufferTooSmall();
};

// The file-open dialog with multiple selection. Returns the full path of the one chosen file; or,
// for several files, the folder and the names, separated by NUL characters; or the empty text when
// the user cancels.
QString openFiles(QWidget* parent, const QString& title, const QString& filter);

// What the file-open dialog is given for a filter such as "YAML Files (*.yml)". Names match a
// pattern without regard to letter case, but the desktop's own dialogs match as the file system
// spells names: each letter of a pattern is therefore given in both cases ("*.[yY][mM][lL]"), a
// form that every dialog's matching reads. The options keep those patterns out of sight, as the
// desktop's dialogs do anyway. A bracket expression already in a pattern is passed on unchanged.
struct FileDialogSetup {
    QString filter;
    QFileDialog::Options options;
};
FileDialogSetup openFilesDialogSetup(const QString& filter);

// A modal folder chooser offering only existing folders, with the prompt shown and the initial
// folder preselected when it exists. Returns the chosen folder without a trailing separator (the
// root "/" keeps it), or the empty text when the user cancels.
QString browseForFolder(QWidget* parent, const QString& prompt, const QString& initialFolder);

} // namespace Dialogs

// Test answers: once enabled, no real dialog is ever shown. Each dialog takes the next prepared
// answer of its kind (message boxes need none); an unprepared question answers No, an unprepared
// file dialog or folder picker is cancelled. Everything shown is recorded.
namespace DialogsForTesting {

struct Shown {
    enum Kind { Message, Question, ErrorBox, OpenFiles, BrowseFolder } kind;
    QString title;
    QString text; // message text; prompt of the folder picker; title of the file dialog
    Dialogs::Icon icon = Dialogs::Icon::None;
    QString detail; // filter of the file dialog; initial folder of the folder picker
};

void enable();
void answerNextQuestion(bool yes);
// The next file dialog returns these full paths (all in one folder), in this order.
void chooseNextFiles(const QStringList& paths);
// The next folder picker returns this folder ("" cancels).
void chooseNextFolder(const QString& folder);
// A hook that runs while the next message box of any kind is "open", e.g. to click elsewhere.
void onNextMessage(std::function<void()> action);
QList<Shown> takeShown();
void reset();

} // namespace DialogsForTesting
