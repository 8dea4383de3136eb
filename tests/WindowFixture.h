#pragma once

#include "NativePaths.h"
#include "SettingsFixture.h"
#include "TestFiles.h"
#include "app/Form1.h"
#include "input/InputList.h"
#include "platform/ApplicationEnding.h"
#include "platform/Dialogs.h"
#include "platform/FolderWindow.h"
#include "platform/ProgramFolder.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using DialogsForTesting::Shown;

// What every test of the window starts from, case after case: no real dialog or folder window
// opens, the settings store is empty, the program folder and a work folder are temporary folders
// of the test's own, the desktop folder exists, and the program is not ending (a case that closed
// a window in the middle of a run leaves it so). A test class derives from it and calls
// enableTestLayers from initTestCase, startCase from init and endCase from cleanup.
class WindowFixture {
public:
    static void enableTestLayers() {
        DialogsForTesting::enable();
        FolderWindowForTesting::enable();
    }

    void startCase() {
        TestStore::startClean();
        Settings::resetSaveFailureReportForTesting();
        DialogsForTesting::reset();
        FolderWindowForTesting::takeOpened();
        ResetApplicationEndingForTesting();
        programFolder_ = std::make_unique<QTemporaryDir>();
        work_ = std::make_unique<QTemporaryDir>();
        QVERIFY(programFolder_->isValid() && work_->isValid());
        SetProgramFolderForTesting(programFolder_->path());
        QVERIFY(QDir().mkpath(desktopWithSeparator()));
    }

    // A dialog or folder window that no check looked at would let an unexpected error box pass.
    static void endCase() {
        const QList<Shown> dialogs = DialogsForTesting::takeShown();
        QVERIFY2(dialogs.isEmpty(), qPrintable("left unchecked: " + texts(dialogs).join(" | ")));
        const QStringList folders = FolderWindowForTesting::takeOpened();
        QVERIFY2(folders.isEmpty(), qPrintable("left unchecked: " + folders.join(" | ")));
    }

    QString programPath(const QString& relative) const {
        return programFolder_->filePath(relative);
    }
    QString workFolder() const { return work_->path(); }
    QString workPath(const QString& relative) const { return work_->filePath(relative); }
    // The samples shipped beside the program, with a trailing separator.
    QString samples() const { return programPath(QStringLiteral("Samples/")); }

    // A small sample file in the program's Samples folder.
    void addSample(const QString& name) const { QVERIFY(writeSampleFile(samples(), name)); }

    // A loaded window, shown as the program opens it.
    static std::unique_ptr<Form1> openWindow() {
        auto form = std::make_unique<Form1>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            QTest::qFail("the window was not exposed", __FILE__, __LINE__);
        return form;
    }

    static QString desktopWithSeparator() {
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QLatin1Char('/');
    }

    // The texts shown, with paths in the tests' form.
    static QStringList texts(const QList<Shown>& shown) {
        QStringList result;
        for (const Shown& box : shown)
            result << FromProgramText(box.text);
        return result;
    }

    static QList<Shown::Kind> kindsOf(const QList<Shown>& shown) {
        QList<Shown::Kind> kinds;
        for (const Shown& box : shown)
            kinds.append(box.kind);
        return kinds;
    }

    // The list's entries, with paths in the tests' form.
    static QStringList entryTexts(const InputList& list) {
        QStringList entries;
        for (int k = 1; k <= list.entryCount(); ++k)
            entries.append(FromProgramText(list.entryText(k)));
        return entries;
    }

    static void moveMouseOver(QWidget* widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

private:
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<QTemporaryDir> work_;
};
