// The window on an ordinary Linux desktop: a dark colour scheme, a screen reader, a home folder
// without a Desktop folder, and file names in upper case. Real windows on the offscreen platform,
// every dialog answered through the dialog layer.

#include "NativePaths.h"
#include "SettingsFixture.h"
#include "TestEnvironment.h"
#include "app/Form1.h"
#include "input/InputList.h"
#include "platform/Dialogs.h"
#include "platform/FolderWindow.h"
#include "platform/ProgramFolder.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#ifdef Q_OS_UNIX
#include <fnmatch.h>
#endif

using DialogsForTesting::Shown;

namespace {

enum class Look { Plain, Skinned };
enum class Way { Mouse, SpaceKey, ArrowKey, ScreenReader };
using StoredKeys = QMap<QString, QString>;

// A desktop's dark scheme: light text on dark backgrounds, as the gtk3 theme gives for
// Adwaita:dark.
QPalette darkDesktopPalette() {
    const QColor dark(0x32, 0x32, 0x32);
    return QPalette(dark, dark);
}

// Relative luminance and contrast ratio as the usual accessibility guidelines define them.
double luminance(const QColor& colour) {
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

StoredKeys storedKeys() {
    QSettings store = TestStore::raw();
    store.beginGroup(Settings::SectionName);
    StoredKeys keys;
    for (const QString& key : store.allKeys())
        keys.insert(key, store.value(key).toString());
    return keys;
}

QList<Shown::Kind> kindsOf(const QList<Shown>& shown) {
    QList<Shown::Kind> kinds;
    for (const Shown& box : shown)
        kinds.append(box.kind);
    return kinds;
}

// The patterns of a file dialog filter "Description (pattern pattern ...)", as the desktop's
// dialogs take them apart.
QStringList filterPatterns(const QString& filter) {
    const QRegularExpression described(QStringLiteral("^(.*)\\(([^()]*)\\)$"));
    return described.match(filter).captured(2).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<QTemporaryDir> home_;
    QPalette desktopPalette_;

    std::unique_ptr<Form1> openWindow() {
        auto form = std::make_unique<Form1>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("the window was not exposed");
        return form;
    }

    void shipSkin() {
        const QString skin = programFolder_->filePath(QStringLiteral("x/o.cjs"));
        QVERIFY(QDir().mkpath(QFileInfo(skin).path()));
        QVERIFY(
            QFile::copy(TestEnvironment::sourcePath(QStringLiteral("resources/skin.qss")), skin));
    }

    QString homeWithSeparator() const { return home_->path() + QLatin1Char('/'); }

private Q_SLOTS:
    void initTestCase() {
        DialogsForTesting::enable();
        FolderWindowForTesting::enable();
        desktopPalette_ = QApplication::palette();
    }

    // Each case starts as a new user: an empty store, and a home folder of its own with a Desktop
    // folder in it.
    void init() {
        TestStore::startClean();
        DialogsForTesting::reset();
        FolderWindowForTesting::takeOpened();
        programFolder_ = std::make_unique<QTemporaryDir>();
        SetProgramFolderForTesting(programFolder_->path());
        home_ = std::make_unique<QTemporaryDir>();
        qputenv("HOME", QFile::encodeName(home_->path()));
        QVERIFY(QDir(home_->path()).mkdir(QStringLiteral("Desktop")));
    }

    void cleanup() { QApplication::setPalette(desktopPalette_); }

    // The window keeps its own light colours: switching the desktop to a dark scheme, or opening
    // the window under one, changes no pixel, and every control's text stands out from its
    // background.
    void lookIgnoresTheDesktopScheme_data() {
        QTest::addColumn<Look>("look");
        QTest::newRow("plain") << Look::Plain;
        QTest::newRow("skinned") << Look::Skinned;
    }
    void lookIgnoresTheDesktopScheme() {
        QFETCH(Look, look);
        if (look == Look::Skinned)
            shipSkin();
        const auto form = openWindow();
        QCOMPARE(form->styleSheet().isEmpty(), look == Look::Plain);
        const QImage onLightDesktop = form->grab().toImage();

        QApplication::setPalette(darkDesktopPalette());
        QCoreApplication::processEvents();
        QCOMPARE(form->grab().toImage(), onLightDesktop);
        const auto openedOnDarkDesktop = openWindow();
        QCOMPARE(openedOnDarkDesktop->grab().toImage(), onLightDesktop);

        QList<QWidget*> controls = form->findChildren<QWidget*>();
        controls.prepend(form.get());
        const QPalette::ColorRole pairs[][2] = {{QPalette::WindowText, QPalette::Window},
                                                {QPalette::ButtonText, QPalette::Button},
                                                {QPalette::Text, QPalette::Base}};
        for (const QWidget* control : controls) {
            for (const auto& pair : pairs) {
                const QColor text = control->palette().color(QPalette::Active, pair[0]);
                const QColor background = control->palette().color(QPalette::Active, pair[1]);
                QVERIFY2(
                    contrast(text, background) >= 3,
                    qPrintable(QStringLiteral("%1 %2: %3 on %4")
                                   .arg(QLatin1String(control->metaObject()->className()),
                                        control->objectName(), text.name(), background.name())));
            }
        }
    }

    // Choosing an option by mouse, by keyboard or through a screen reader's toggle action stores
    // the choice and enables or disables what depends on it, also when the option was chosen
    // already. The store is emptied just before, so only the choice's own writes are seen.
    void choosingAnOptionActsAsAClick_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("chosenBefore");
        QTest::addColumn<StoredKeys>("stored");
        QTest::addColumn<QString>("dependent");
        QTest::addColumn<bool>("enabled");

        struct Choice {
            const char* option;
            const char* partner;
            StoredKeys stored;
            const char* dependent;
            bool enabled;
        };
        const Choice choices[] = {
            {"Option1", "Option2", {{"Option", "1"}}, "Text3", false},
            {"Option2", "Option1", {{"Option", "2"}}, "Text3", true},
            {"Option3", "Option4", {{"Option3", "True"}, {"Option4", "False"}}, "Frame2", true},
            {"Option4", "Option3", {{"Option3", "False"}, {"Option4", "True"}}, "Frame2", false},
        };
        const std::pair<const char*, Way> ways[] = {{"mouse", Way::Mouse},
                                                    {"space key", Way::SpaceKey},
                                                    {"arrow key", Way::ArrowKey},
                                                    {"screen reader", Way::ScreenReader}};
        for (const auto& [wayName, way] : ways) {
            for (const Choice& choice : choices) {
                QTest::addRow("%s: %s", wayName, choice.option)
                    << way << choice.option << choice.partner << choice.stored << choice.dependent
                    << choice.enabled;
                // The arrow keys only ever move to the other option of a pair.
                if (way != Way::ArrowKey)
                    QTest::addRow("%s: %s again", wayName, choice.option)
                        << way << choice.option << choice.option << choice.stored
                        << choice.dependent << choice.enabled;
            }
        }
    }
    void choosingAnOptionActsAsAClick() {
        QFETCH(Way, way);
        QFETCH(QString, option);
        QFETCH(QString, chosenBefore);
        QFETCH(StoredKeys, stored);
        QFETCH(QString, dependent);
        QFETCH(bool, enabled);
        const auto form = openWindow();
        auto* button = form->findChild<QRadioButton*>(option);
        auto* before = form->findChild<QRadioButton*>(chosenBefore);
        QTest::mouseClick(before, Qt::LeftButton);
        QVERIFY(before->isChecked());
        TestStore::startClean();

        switch (way) {
        case Way::Mouse:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Way::SpaceKey:
            QTest::keyClick(button, Qt::Key_Space);
            break;
        case Way::ArrowKey:
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            before->setFocus();
            QTest::keyClick(before, button->y() > before->y() ? Qt::Key_Down : Qt::Key_Up);
            break;
        case Way::ScreenReader: {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible && accessible->actionInterface());
            QCOMPARE(accessible->role(), QAccessible::RadioButton);
            QCOMPARE(accessible->text(QAccessible::Name), button->text());
            const QString toggle = QAccessibleActionInterface::toggleAction();
            QVERIFY(accessible->actionInterface()->actionNames().contains(toggle));
            accessible->actionInterface()->doAction(toggle);
            QVERIFY(accessible->state().checkable && accessible->state().checked);
            break;
        }
        }

        QVERIFY(button->isChecked());
        QCOMPARE(storedKeys(), stored);
        QCOMPARE(form->findChild<QWidget*>(dependent)->isEnabled(), enabled);
        QVERIFY(DialogsForTesting::takeShown().isEmpty());
    }

    // Message boxes are set in the window's family, at the desktop's size, whatever family the
    // desktop names (on a system with only the program's own fonts, that family is missing and
    // the toolkit's fallback is a monospace face).
    void messageBoxesUseTheWindowsFamily() {
        const auto form = openWindow();
        const QString windowFamily = QFontInfo(form->font()).family();
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Velquist"), QStringLiteral("Done"),
                        QMessageBox::Ok, form.get());
        const auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(text);
        for (const QWidget* part :
             {static_cast<const QWidget*>(&box), static_cast<const QWidget*>(text),
              static_cast<const QWidget*>(box.button(QMessageBox::Ok))}) {
            const QFontInfo used(part->font());
            QCOMPARE(used.family(), windowFamily);
            QVERIFY(!used.fixedPitch());
        }
        QCOMPARE(box.font().pointSizeF(), QApplication::font().pointSizeF());
    }

    // A fresh store's output folder is the desktop folder, or the home folder where the desktop
    // folder does not exist; the box shows it and the store keeps it.
    void defaultOutputFolder_data() {
        QTest::addColumn<QString>("desktop");  // what the home folder holds as "Desktop"
        QTest::addColumn<QString>("expected"); // relative to the home folder
        QTest::newRow("desktop folder") << "folder"
                                        << "Desktop/";
        QTest::newRow("no desktop folder") << "nothing"
                                           << "";
        QTest::newRow("a file named Desktop") << "file"
                                              << "";
    }
    void defaultOutputFolder() {
        QFETCH(QString, desktop);
        QFETCH(QString, expected);
        const QString desktopPath = home_->filePath(QStringLiteral("Desktop"));
        if (desktop != QLatin1String("folder"))
            QVERIFY(QDir(desktopPath).removeRecursively());
        if (desktop == QLatin1String("file"))
            QVERIFY(QFile(desktopPath).open(QIODevice::WriteOnly));

#ifdef Q_OS_WIN
        // Windows gives every user a Desktop of their own, wherever the home folder is and
        // whatever it holds: the window shows that one.
        const QString shown =
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QLatin1Char('/');
#else
        const QString shown = homeWithSeparator() + expected;
#endif
        const auto form = openWindow();
        QCOMPARE(FromProgramText(form->Text1->text()), shown);
        QCOMPARE(FromProgramText(TestStore::value(Settings::Key::OutputFolder)), shown);
        QVERIFY(form->Frame2->isEnabled());
        QVERIFY(DialogsForTesting::takeShown().isEmpty());
    }

    // A new user on a machine without a Desktop folder: the shipped samples, the sample button,
    // No, "Start Splitting". The pieces land in the home folder at the first press.
    void newUserWithoutDesktopSplitsTheSamplesIntoHome() {
#ifdef Q_OS_WIN
        QSKIP("Windows gives every user a Desktop: no home folder stands in for a missing one");
#endif
        SetProgramFolderForTesting(TestEnvironment::programFolder());
        const QStringList samples =
            QDir(ProgramFolder() + QStringLiteral("/Samples")).entryList(QDir::Files, QDir::Name);
        QVERIFY(samples.size() >= 3);
        QVERIFY(QDir(home_->filePath(QStringLiteral("Desktop"))).removeRecursively());

        const auto form = openWindow();
        DialogsForTesting::answerNextQuestion(false);
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QCOMPARE(form->ListView1->entryCount(), samples.size());
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), (QList<Shown::Kind>{Shown::Question, Shown::Message}));
        QCOMPARE(shown[1].text, QStringLiteral("Done"));
        const QDir home(home_->path());
        for (const QString& sample : samples) {
            const QString stem = sample.left(sample.lastIndexOf(u'.'));
            for (const char* piece : {"_split1.yml", "_split2.yml"})
                QVERIFY2(home.exists(stem + QLatin1String(piece)), qPrintable(stem + piece));
        }
        // The samples themselves are untouched: nothing was written beside them.
        QCOMPARE(QDir(ProgramFolder() + QStringLiteral("/Samples")).entryList(QDir::Files),
                 samples);
    }

    // The file dialog's filter is "YAML Files (*.yml)". The desktop's own dialogs match its
    // patterns as the file system spells names: the gtk3 dialog and the desktop portals as
    // fnmatch does, the KDE dialog as Qt's wildcards do when they keep letter case.
    void fileDialogOffersEveryCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("offered");
        QTest::newRow("lower case") << "a.yml" << true;
        QTest::newRow("upper case") << "B.YML" << true;
        QTest::newRow("capitalised") << "e.Yml" << true;
        QTest::newRow("mixed") << "Team Roster.yMl" << true;
        QTest::newRow("other extension") << "x.yaml" << false;
        QTest::newRow("longer extension") << "c.YMLX" << false;
        QTest::newRow("extension inside") << "notes.yml.txt" << false;
        QTest::newRow("no dot") << "yml" << false;
    }
    void fileDialogOffersEveryCase() {
        QFETCH(QString, name);
        QFETCH(bool, offered);
        const Dialogs::FileDialogSetup setup =
            Dialogs::openFilesDialogSetup(QStringLiteral("YAML Files (*.yml)"));
        QVERIFY(setup.filter.startsWith(QStringLiteral("YAML Files (")));
        const QStringList patterns = filterPatterns(setup.filter);
        QVERIFY(!patterns.isEmpty());

        bool wildcardMatch = false;
        for (const QString& pattern : patterns)
            wildcardMatch =
                wildcardMatch ||
                QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(name).hasMatch();
        QCOMPARE(wildcardMatch, offered);
#ifdef Q_OS_UNIX
        bool fnmatchMatch = false;
        for (const QString& pattern : patterns)
            fnmatchMatch = fnmatchMatch || fnmatch(QFile::encodeName(pattern).constData(),
                                                   QFile::encodeName(name).constData(), 0) == 0;
        QCOMPARE(fnmatchMatch, offered);
#endif
    }

    // Qt's own dialog, where the desktop offers none, lists the same names from the same setup.
    void qtFileDialogOffersEveryCase() {
        QTemporaryDir folder;
        const QStringList offered{QStringLiteral("B.YML"), QStringLiteral("a.yml"),
                                  QStringLiteral("e.Yml")};
        for (const QString& name : offered + QStringList{QStringLiteral("x.yaml")})
            QVERIFY(QFile(folder.filePath(name)).open(QIODevice::WriteOnly));

        const Dialogs::FileDialogSetup setup =
            Dialogs::openFilesDialogSetup(QStringLiteral("YAML Files (*.yml)"));
        QFileDialog dialog(nullptr, QString(), folder.path(), setup.filter);
        dialog.setOptions(setup.options | QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(view);
        const auto listed = [view] {
            QStringList names;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
                names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
            names.sort();
            return names;
        };
        QTRY_COMPARE(listed(), offered);
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
