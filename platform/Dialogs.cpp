/*
 * Shows the program's message boxes, yes/no questions and file and folder dialogs. Once the test
 * layer is enabled, each dialog is instead recorded in one shared TestAnswers state and answered
 * from queues the tests fill beforehand. Every entry point checks the layer first and falls back
 * to the real Qt dialog only when it is off. The files chosen in the open dialog are joined into
 * one string in the classic folder-then-names form and checked against FileNameBufferSize. Filter
 * patterns are rewritten so that their letters match either case.
 */
#include "Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QQueue>
#include <optional>

namespace {

// The test layer's state: whether it is on, one queue of prepared answers per kind of dialog, a
// one-shot action for the next recorded dialog, and the dialogs shown so far, in order.
struct TestAnswers {
    bool enabled = false;
    QQueue<bool> questions;
    QQueue<QStringList> files;
    QQueue<QString> folders;
    std::function<void()> onMessage;
    QList<DialogsForTesting::Shown> shown;
};

// A function-local static: built on first use and shared by every dialog for the rest of the
// program.
TestAnswers& answers() {
    static TestAnswers state;
    return state;
}

QString applicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

QMessageBox::Icon boxIcon(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Exclamation:
        return QMessageBox::Warning;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void record(DialogsForTesting::Shown shown) {
    TestAnswers& test = answers();
    test.shown.append(std::move(shown));
    // Any recorded dialog fires the action, not only a message. It is moved out and cleared before
    // it runs, so a dialog the action shows itself does not run it again.
    if (test.onMessage) {
        auto action = std::move(test.onMessage);
        test.onMessage = nullptr;
        action();
    }
}

// With the test layer on, the dialog is not shown: it is recorded and answers the next prepared
// answer of its kind, or a default-made one (No, cancel) when none was prepared.
template <typename Answer>
std::optional<Answer> testAnswer(QQueue<Answer> TestAnswers::*prepared,
                                 DialogsForTesting::Shown shown) {
    TestAnswers& test = answers();
    if (!test.enabled)
        return std::nullopt;
    QQueue<Answer>& queue = test.*prepared;
    // An empty queue answers Answer(): false for a question, an empty list or an empty folder,
    // which callers read as No or cancel.
    Answer answer = queue.isEmpty() ? Answer() : queue.dequeue();
    record(std::move(shown));
    return answer;
}

int showBox(QWidget* parent, const QString& title, const QString& text, Dialogs::Icon icon,
            QMessageBox::StandardButtons buttons) {
    // exec() runs the box modally and returns the standard button that closed it.
    QMessageBox box(boxIcon(icon), title, text, buttons, parent);
    return box.exec();
}

// The file dialog's answer in its classic form: one full path, or the folder and the names. Names
// typed into the dialog can come from other folders; they are then given from the folder that
// holds all the chosen files, so every path still comes back whole.
QString joinChosenFiles(const QStringList& paths) {
    // Cancel gives an empty string, and a single file comes back as its full native path.
    if (paths.isEmpty())
        return QString();
    if (paths.size() == 1)
        return QDir::toNativeSeparators(paths.first());
    // Starts at the first file's folder and climbs one level at a time until every path lies under
    // it, stopping at the root. Example: /a/b/x.yml and /a/c/y.yml start at /a/b, where y.yml is
    // ../c/y.yml, so the search climbs and ends at /a.
    QString common = QFileInfo(paths.first()).absolutePath();
    const auto holdsAll = [&] {
        const QDir folder(common);
        for (const QString& path : paths) {
            if (folder.relativeFilePath(path).startsWith(QLatin1String("..")))
                return false;
        }
        return true;
    };
    while (!holdsAll() && !QFileInfo(common).isRoot())
        common = QFileInfo(common).path();
    const QDir folder(common);
    QString joined = QDir::toNativeSeparators(folder.absolutePath());
    for (const QString& path : paths)
        joined += QChar(u'\0') + QDir::toNativeSeparators(folder.relativeFilePath(path));
    return joined;
}

// A wildcard pattern in which every letter outside a bracket expression stands for both its cases.
QString patternIgnoringCase(QStringView pattern) {
    QString result;
    bool inBrackets = false;
    for (const QChar character : pattern) {
        const QChar lower = character.toLower();
        const QChar upper = character.toUpper();
        // Characters with no case, such as '*' and '.', and everything inside brackets, including
        // the brackets themselves, are copied unchanged. Example: *.yml becomes *.[yY][mM][lL].
        if (inBrackets || lower == upper) {
            result += character;
        } else {
            result += u'[';
            result += lower;
            result += upper;
            result += u']';
        }
        if (character == u'[')
            inBrackets = true;
        else if (character == u']')
            inBrackets = false;
    }
    return result;
}

// "Description (pattern pattern ...)" or the bare patterns; several filters are joined by ";;".
QString filterIgnoringCase(const QString& filter) {
    QStringList filters = filter.split(QStringLiteral(";;"));
    for (QString& one : filters) {
        // The pattern part is the text between the last '(' and the last ')' after it. Without
        // such a pair, the whole filter counts as bare patterns. Example: "YAML (*.yml)" becomes
        // "YAML (*.[yY][mM][lL])".
        const qsizetype open = one.lastIndexOf(u'(');
        const qsizetype close = one.lastIndexOf(u')');
        const bool described = open >= 0 && close > open;
        const qsizetype first = described ? open + 1 : 0;
        const qsizetype end = described ? close : one.size();
        QStringList patterns;
        for (const QStringView pattern :
             QStringView(one).sliced(first, end - first).split(u' ', Qt::SkipEmptyParts))
            patterns.append(patternIgnoringCase(pattern));
        // Only the pattern part is replaced, so the description keeps its case. Runs of spaces
        // between patterns become one space.
        one.replace(first, end - first, patterns.join(u' '));
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace

namespace Dialogs {

void message(QWidget* parent, const QString& text, Icon icon, const QString& title) {
    // An empty title stands for the application's display name. Under the test layer a message is
    // only recorded and uses no prepared answer.
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    if (answers().enabled) {
        record({DialogsForTesting::Shown::Message, shownTitle, text, icon, {}});
        return;
    }
    showBox(parent, shownTitle, text, icon, QMessageBox::Ok);
}

bool askYesNo(QWidget* parent, const QString& text) {
    // testAnswer gives nothing when the layer is off, and only then is the real box shown. Only
    // Yes answers true.
    if (const auto yes = testAnswer(
            &TestAnswers::questions,
            {DialogsForTesting::Shown::Question, applicationTitle(), text, Icon::None, {}}))
        return *yes;
    return showBox(parent, applicationTitle(), text, Icon::None,
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void errorReport(QWidget* parent, const ErrorReport& report, const QString& title) {
    // Error boxes default to ErrorTitle and always carry the exclamation icon, in tests as on
    // screen.
    const QString shownTitle = title.isEmpty() ? ErrorTitle : title;
    const QString text = ErrorReportText(report);
    if (answers().enabled) {
        record({DialogsForTesting::Shown::ErrorBox, shownTitle, text, Icon::Exclamation, {}});
        return;
    }
    showBox(parent, shownTitle, text, Icon::Exclamation, QMessageBox::Ok);
}

FileNameBufferTooSmall::FileNameBufferTooSmall()
    : Failure(QStringLiteral("The file name buffer is too small for the chosen files.")) {}

QString openFiles(QWidget* parent, const QString& title, const QString& filter) {
    QStringList chosen;
    // The record carries the title as both title and text, with the filter as its extra field.
    // Prepared answers go through the same joining and size check as the dialog's answers.
    if (const auto answer = testAnswer(&TestAnswers::files, {DialogsForTesting::Shown::OpenFiles,
                                                             title, title, Icon::None, filter})) {
        chosen = *answer;
    } else {
        const FileDialogSetup setup = openFilesDialogSetup(filter);
        chosen = QFileDialog::getOpenFileNames(parent, title, QString(), setup.filter, nullptr,
                                               setup.options);
    }
    const QString result = joinChosenFiles(chosen);
    // The result and its two terminating NUL characters must fit into the buffer.
    if (result.size() + 2 > FileNameBufferSize)
        throw FileNameBufferTooSmall();
    return result;
}

FileDialogSetup openFilesDialogSetup(const QString& filter) {
    // HideNameFilterDetails keeps the rewritten bracket patterns out of the filter names the user
    // sees.
    return {filterIgnoringCase(filter), QFileDialog::HideNameFilterDetails};
}

QString browseForFolder(QWidget* parent, const QString& prompt, const QString& initialFolder) {
    QString folder;
    if (const auto answer = testAnswer(&TestAnswers::folders,
                                       {DialogsForTesting::Shown::BrowseFolder, applicationTitle(),
                                        prompt, Icon::None, initialFolder})) {
        folder = *answer;
    } else {
        // A starting folder that does not exist is dropped, so the dialog opens at its own default
        // place.
        const QString start = QFileInfo(initialFolder).isDir() ? initialFolder : QString();
        folder =
            QFileDialog::getExistingDirectory(parent, prompt, start, QFileDialog::ShowDirsOnly);
    }
    if (folder.isEmpty())
        return QString();
    // cleanPath() removes redundant separators and "." and ".." parts. No trailing separator is
    // added.
    folder = QDir::toNativeSeparators(QDir::cleanPath(folder));
    return folder;
}

} // namespace Dialogs

namespace DialogsForTesting {

void enable() {
    answers().enabled = true;
}
void answerNextQuestion(bool yes) {
    answers().questions.enqueue(yes);
}
void chooseNextFiles(const QStringList& paths) {
    answers().files.enqueue(paths);
}
void chooseNextFolder(const QString& folder) {
    answers().folders.enqueue(folder);
}
void onNextMessage(std::function<void()> action) {
    answers().onMessage = std::move(action);
}

QList<Shown> takeShown() {
    QList<Shown> shown;
    shown.swap(answers().shown);
    return shown;
}

// Empties every queue, the one-shot action and the record, but leaves the layer on or off as it
// was.
void reset() {
    const bool enabled = answers().enabled;
    answers() = TestAnswers();
    answers().enabled = enabled;
}

} // namespace DialogsForTesting
