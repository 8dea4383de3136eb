// The main window driven as a user drives it: real clicks on a real Form1 on the offscreen
// platform, every dialog answered through the dialog layer, and what the user sees and what is
// stored checked afterwards.

#include "TestEnvironment.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/Form1.h"
#include "input/InputList.h"
#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"
#include "split/read/TextScanner.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

namespace Key = Settings::Key;

// Location text that error boxes raised by a run name; tests look for it between "\r\nin " and "
// at line ...\r\r", so a message from elsewhere in the program cannot match.
const QString RunLocation = QStringLiteral("Brantle2021/08/31.Form1.PushButton10_Click");

} // namespace

// A test object for QTest, which runs each private slot as a test. Each slot opens its own window,
// and the slots ending in _data feed one row at a time to the slot of the same name. The private
// fixture base supplies the per-case setup and teardown used by init and cleanup.
class TestForm1 : public QObject, private WindowFixture {
    Q_OBJECT

private:
    // Two small inputs, two records each, and an output folder; the window set to split them.
    void prepareRun(Form1& form, const QStringList& inputs) {
        // Paths go straight into the list rather than through the add buttons, so no file dialog
        // has to be answered. A path need not exist; runWithAMissingInput relies on that.
        for (const QString& input : inputs)
            form.ListView1->AddInputFile(input);
        // Typed with key events so the tag box's own handlers run. keyClicks appends, so this
        // needs Text2 to start empty, as it does on a fresh window.
        QTest::keyClicks(form.Text2, QStringLiteral("firstName"));
        // QVERIFY inside a void helper returns only from the helper, and the calling test goes on.
        // mkpath also succeeds when the folder already exists.
        QVERIFY(QDir().mkpath(workPath(QStringLiteral("out"))));
        // The folder box holds folders with a trailing separator, like the desktop default and the
        // "/srv/data/" that a picked folder becomes.
        form.Text1->setText(workPath(QStringLiteral("out")) + QLatin1Char('/'));
    }

    // people.yml holds two records each opened by "---"; pets.yml holds one record with no "---".
    // Both use LF line ends, while every piece is checked with CRLF ends and a leading "---\r\n".
    void writeInputs() {
        QVERIFY(writeFile(workPath(QStringLiteral("people.yml")),
                          "---\nfirstName: John\nage: 25\n---\nfirstName: Anna\nage: 31\n"));
        QVERIFY(writeFile(workPath(QStringLiteral("pets.yml")), "firstName: Rex\nkind: dog\n"));
    }

private Q_SLOTS:
    // Runs once before all slots. init and cleanup run around every test function, and around each
    // data row of it.
    void initTestCase() { enableTestLayers(); }
    void init() { startCase(); }
    void cleanup() { endCase(); }

    // With no stored settings, the window, its controls and the store are checked against their
    // first-start defaults.
    void firstStartWithAnEmptyStore() {
        auto form = openWindow();

        QCOMPARE(form->windowTitle(), QStringLiteral("Velquist"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Velquist"));
        QVERIFY(!form->windowIcon().pixmap(32).isNull());
        QCOMPARE(form->size(), QSize(536, 577));
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));

        QCOMPARE(form->ListView1->columnCount(), 1);
        QCOMPARE(form->ListView1->headerItem()->text(0), QStringLiteral(" YAML File(s)"));
        // The width is given in twips and divided by 15 with integer division: 7000 / 15 = 466
        // pixels.
        QCOMPARE(form->ListView1->columnWidth(0), 7000 / 15);
        QCOMPARE(form->ListView1->entryCount(), 0);
        QCOMPARE(form->Text2->text(), QString());

        // Paths read back from the window or the store always pass through FromProgramText before
        // being compared.
        QCOMPARE(FromProgramText(form->Text1->text()), desktopWithSeparator());
        QVERIFY(form->Option1->isChecked());
        QVERIFY(!form->Option2->isChecked());
        QCOMPARE(form->Text3->text(), QStringLiteral("2"));
        // Text3 starts disabled because Option1, "Split at each tag", is the default choice.
        QVERIFY(!form->Text3->isEnabled());
        QVERIFY(form->Option3->isChecked());
        QVERIFY(!form->Option4->isChecked());
        QVERIFY(form->Frame2->isEnabled());
        QCOMPARE(form->ProgressBar1->value(), 0);
        QCOMPARE(form->ProgressBar1->text(), QStringLiteral("Progress Bar"));

        // Restoring went through the controls' own handlers: the two boxes changed and stored
        // their defaults; the options were already chosen, so nothing was clicked.
        QCOMPARE(FromProgramText(TestStore::value(Key::OutputFolder)), desktopWithSeparator());
        // Only the two text boxes wrote keys; none of the option, frequency or last-folder keys
        // exist yet.
        QCOMPARE(TestStore::value(Key::XText), QStringLiteral("2"));
        QVERIFY(!TestStore::contains(Key::SplitFrequency));
        QVERIFY(!TestStore::contains(Key::SaveToOutputFolder));
        QVERIFY(!TestStore::contains(Key::SaveBesideInput));
        QVERIFY(!TestStore::contains(Key::LastOutputFolderChosen));
        QVERIFY(!TestStore::contains(Key::LastFolderAdded));
    }

    // A store that cannot be saved is told once, over the window, naming the settings file and
    // the system's reason. The window starts as on a first start all the same, and later writes
    // (a click, a second window) tell nothing more.
    void unsavableSettingsAreToldOnce_data() {
        QTest::addColumn<bool>("fileForFolder"); // else a folder where the settings file goes
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file where the configuration folder goes") << true << "Not a directory";
        QTest::newRow("a folder where the settings file goes")
            << false << "Filename refers to a directory";
    }
    void unsavableSettingsAreToldOnce() {
        QFETCH(bool, fileForFolder);
        QFETCH(QString, reason);
        // The store's own file path; removing its folder lets the test put a file or a folder in
        // the way of the window's first save.
        const QString storeFile = TestStore::raw().fileName();
        const QString configFolder = QFileInfo(storeFile).absolutePath();
        QVERIFY(QDir(configFolder).removeRecursively());
        // The guard runs even when a QCOMPARE returns early. It removes whichever blocker was
        // made, using QFile::remove for a file and removeRecursively for a folder, and recreates
        // the configuration folder so later cases can save again.
        const auto restore = qScopeGuard([&] {
            QFile::remove(configFolder);
            QDir(configFolder).removeRecursively();
            QDir().mkpath(configFolder);
        });
        // Either the configuration folder's path is taken by a plain file, or the settings file's
        // own path is taken by a folder.
        if (fileForFolder)
            QVERIFY(writeFile(configFolder, "not a folder"));
        else
            QVERIFY(QDir().mkpath(storeFile));

        // The window starts with its defaults all the same: x is "2" and the folder box shows the
        // desktop.
        auto form = openWindow();
        QCOMPARE(form->Text3->text(), QStringLiteral("2"));
        QCOMPARE(FromProgramText(form->Text1->text()), desktopWithSeparator());
        // A click that writes to the store again. Text3 becoming enabled shows the click took
        // effect even though nothing could be saved.
        QTest::mouseClick(form->Option2, Qt::LeftButton);
        QVERIFY(form->Text3->isEnabled());
        // A second window reads and writes the same blocked store. The single message counted
        // below proves it told nothing more.
        auto again = openWindow();

        // takeShown drains the recorded dialogs, so a size of 1 covers the start, the click and
        // the second window together.
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::Message);
        QCOMPARE(shown[0].title, QGuiApplication::applicationDisplayName());
        QCOMPARE(shown[0].icon, Dialogs::Icon::None);
#ifdef Q_OS_WIN
        // The system words the reason for a missing folder in its own language, and Wine in its
        // own: it is taken from the message, which must hold one, without a second full stop.
        if (fileForFolder) {
            // The reason is cut out between the first "\": " and the first ".\r\r". For example,
            // "...in \"p\": Some reason.\r\rApp goes on" gives "Some reason".
            reason = shown[0]
                         .text.section(QStringLiteral("\": "), 1)
                         .section(QStringLiteral(".\r\r"), 0, 0);
            QVERIFY2(!reason.isEmpty() && !reason.endsWith(u'.'), qPrintable(shown[0].text));
        }
#endif
        // The message quotes the settings path in the program's own form (ToProgramPath) and
        // separates the two sentences with "\r\r".
        QCOMPARE(shown[0].text, QStringLiteral("Your settings cannot be saved in \"%1\": %2.\r\r"
                                               "Velquist goes on, but it will not remember the "
                                               "choices you make when it starts again.")
                                    .arg(ToProgramPath(storeFile), reason));
    }

    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips"); // left, top, width, height within the container
        QTest::addColumn<QString>("caption");
        // The rows list every designed control with its rectangle in twips, relative to its
        // container (the window or a frame), and its caption.
        QTest::newRow("ListView1") << "ListView1" << QRect(120, 120, 7800, 2535) << "";
        QTest::newRow("PushButton7")
            << "PushButton7" << QRect(120, 2750, 3840, 405) << "Add YAML File(s)";
        QTest::newRow("PushButton8")
            << "PushButton8" << QRect(4080, 2750, 3840, 405) << "Add All YAML File(s) In Folder";
        QTest::newRow("PushButton9")
            << "PushButton9" << QRect(120, 3260, 3840, 405) << "Clear List";
        QTest::newRow("PushButton1")
            << "PushButton1" << QRect(4080, 3260, 3840, 405) << "Load Sample/Example Files";
        QTest::newRow("Frame1") << "Frame1" << QRect(120, 3705, 7800, 800) << "Split By This Tag";
        QTest::newRow("Text2") << "Text2" << QRect(240, 300, 6660, 345) << "";
        QTest::newRow("PushButton3") << "PushButton3" << QRect(6960, 300, 600, 345) << "?";
        QTest::newRow("Frame3") << "Frame3" << QRect(120, 4560, 7800, 1065) << "Split frequency";
        QTest::newRow("Option1") << "Option1" << QRect(240, 300, 5100, 225)
                                 << "Split at each tag (where x is 1)";
        QTest::newRow("Option2") << "Option2" << QRect(240, 660, 4260, 225)
                                 << "Split every 1st, 2nd, 3rd or x tags where x is:";
        QTest::newRow("Text3") << "Text3" << QRect(4560, 600, 900, 345) << "";
        QTest::newRow("PushButton4") << "PushButton4" << QRect(6960, 300, 600, 345) << "?";
        QTest::newRow("Frame5") << "Frame5" << QRect(120, 5685, 7800, 1815) << "Save Option";
        QTest::newRow("Option3") << "Option3" << QRect(240, 240, 3615, 255)
                                 << "Save results to this folder:";
        QTest::newRow("Frame2") << "Frame2" << QRect(360, 480, 7200, 825) << "";
        QTest::newRow("Text1") << "Text1" << QRect(240, 300, 5940, 345) << "";
        QTest::newRow("PushButton2") << "PushButton2" << QRect(6360, 300, 600, 345) << "...";
        QTest::newRow("Option4") << "Option4" << QRect(240, 1410, 3615, 255)
                                 << "Save results in folder of original file";
        QTest::newRow("PushButton10")
            << "PushButton10" << QRect(120, 7620, 7800, 405) << "Start Splitting";
        QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(120, 8140, 7800, 405) << "";
    }

    // Each row checks one control's pixel geometry and, for buttons and frames, its caption.
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        QFETCH(QString, caption);
        auto form = openWindow();
        // findChild searches the whole tree, so controls inside frames are found even though their
        // rectangles are relative to the frame.
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control);
        // Every twip value is divided by 15 with integer division. For example, PushButton7's
        // (120, 2750, 3840, 405) becomes (8, 183, 256, 27), and Frame1's height of 800 becomes 53.
        QCOMPARE(control->geometry(),
                 QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
        // QRadioButton is a QAbstractButton, so the options' captions are checked here too. The
        // list, text boxes and progress bar get no caption check.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* box = qobject_cast<QGroupBox*>(control))
            QCOMPARE(box->title(), caption);
    }

    // Following Tab from the list must reach the controls in the designed order.
    void tabOrderFollowsTheDesign() {
        auto form = openWindow();
        const QList<QWidget*> expected = {
            form->ListView1,    form->PushButton7, form->PushButton8, form->PushButton9,
            form->PushButton10, form->PushButton1, form->Text2,       form->PushButton3,
            form->Text3,        form->PushButton4, form->Option1,     form->Option2,
            form->Option4,      form->Option3,     form->Text1,       form->PushButton2};
        // The chain also holds the inner parts of composite controls; keep the controls themselves.
        QList<QWidget*> chain;
        // The focus chain is a ring, so walking it from ListView1 comes back to ListView1 and the
        // loop ends.
        QWidget* next = form->ListView1;
        do {
            if (expected.contains(next))
                chain << next;
            next = next->nextInFocusChain();
        } while (next != form->ListView1);
        // Comparing whole lists checks the order and also that each expected control appears
        // exactly once.
        QCOMPARE(chain, expected);
    }

    // A screen reader announces every control the user can work, the progress bar too, by a name
    // of its own: none is silent, and no two sound alike (the two "?" buttons differ by what they
    // describe), so a user who cannot see the window tells each control apart.
    void screenReaderTellsEveryControlApart() {
        auto form = openWindow();
        // The anchored pattern keeps only design-named controls. Frames and unnamed inner widgets
        // are left out.
        const QRegularExpression designName(
            QStringLiteral("^(ListView|PushButton|Option|Text|ProgressBar)[0-9]+$"));
        QMap<QString, QString> announcedBy; // what is announced, and by which control
        for (QWidget* control : form->findChildren<QWidget*>(designName)) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(control->objectName()));
            // Name and description are joined, so two controls with the same name still count as
            // distinct when their descriptions differ.
            const QString announced =
                name + QStringLiteral(" | ") + accessible->text(QAccessible::Description);
            QVERIFY2(!announcedBy.contains(announced),
                     qPrintable(control->objectName() + QStringLiteral(" sounds like ") +
                                announcedBy.value(announced) + QStringLiteral(": ") + announced));
            // Keyed by what is heard, so a second control with the same announcement is caught on
            // the check above, with both controls named in the failure.
            announcedBy.insert(announced, control->objectName());
        }
        // Every control of the design was heard: 8 buttons, 4 options, 3 boxes, list, progress.
        QCOMPARE(announcedBy.size(), 17);
    }

    // Each "?" button is named after what it explains: the box beside it, by that box's own name.
    void helpButtonsNameWhatTheyExplain_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::newRow("tag help") << "PushButton3"
                                  << "Text2";
        QTest::newRow("x help") << "PushButton4"
                                << "Text3";
    }
    // The button's accessible name must contain the box's accessible name, or the part of it
    // before its first comma.
    void helpButtonsNameWhatTheyExplain() {
        QFETCH(QString, button);
        QFETCH(QString, box);
        auto form = openWindow();
        // Looks a control up by object name and returns the name a screen reader announces for it.
        const auto nameOf = [&](const QString& control) {
            return QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(control))
                ->text(QAccessible::Name);
        };
        // The x box's name goes on to say what x is, after a comma.
        const QString explained = nameOf(box).section(u',', 0, 0);
        // The comparison ignores case. section(u',', 0, 0) returns the whole name when it holds no
        // comma.
        QVERIFY2(nameOf(button).contains(explained, Qt::CaseInsensitive),
                 qPrintable(nameOf(button) + " / " + explained));
    }

    // Stored values restore Option2 and Option4, and their handlers enable or disable the
    // dependent controls.
    void storedFrequencyTwoAndOutputBesideInput() {
        TestStore::setValue(Key::SplitFrequency, QStringLiteral("2"));
        TestStore::setValue(Key::SaveBesideInput, QStringLiteral("True"));
        auto form = openWindow();
        QVERIFY(form->Option2->isChecked());
        QVERIFY(!form->Option1->isChecked());
        QVERIFY(form->Text3->isEnabled());
        QVERIFY(form->Option4->isChecked());
        QVERIFY(!form->Option3->isChecked());
        QVERIFY(!form->Frame2->isEnabled());
        QVERIFY(!form->Text1->isEnabled());
        QVERIFY(!form->PushButton2->isEnabled());
        QCOMPARE(TestStore::value(Key::SplitFrequency), QStringLiteral("2"));
        // SaveToOutputFolder was never set, yet it now reads "False": the option handlers wrote
        // both keys as the choice was restored.
        QCOMPARE(TestStore::value(Key::SaveToOutputFolder), QStringLiteral("False"));
        QCOMPARE(TestStore::value(Key::SaveBesideInput), QStringLiteral("True"));
    }

    // Rows whose text starts with the number 2, even after a blank and before letters, restore
    // Option2. Any other value, including "0", "3" and letters, leaves Option1 chosen.
    void storedFrequency_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("option2");
        QTest::newRow("1") << "1" << false;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("2 followed by letters") << " 2abc" << true;
        QTest::newRow("3") << "3" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("letters") << "abc" << false;
    }

    void storedFrequency() {
        QFETCH(QString, value);
        QFETCH(bool, option2);
        // Only the frequency is stored; every other key starts empty.
        TestStore::setValue(Key::SplitFrequency, value);
        auto form = openWindow();
        QCOMPARE(form->Option2->isChecked(), option2);
        QCOMPARE(form->Option1->isChecked(), !option2);
        QCOMPARE(form->Text3->isEnabled(), option2);
    }

    // A stored output choice that is not a boolean raises one error box during start-up, and
    // start-up goes on.
    void storedOutputChoiceThatIsNotABoolean() {
        TestStore::setValue(Key::SaveToOutputFolder, QStringLiteral("maybe"));
        // "0" raises no box of its own, since only one dialog is shown, and it clears Option4.
        TestStore::setValue(Key::SaveBesideInput, QStringLiteral("0"));
        auto form = openWindow();

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::ErrorBox);
        QCOMPARE(shown[0].title, QStringLiteral("Application Error"));
        QCOMPARE(shown[0].icon, Dialogs::Icon::Exclamation);
        QVERIFY2(shown[0].text.contains(QStringLiteral("maybe")), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(
                     QStringLiteral("\r\nin Brantle2021/08/31.Form1.Form_Load at line 156\r\r")),
                 qPrintable(shown[0].text));

        // Start-up went on: Option3 kept its state, Option4 was cleared, Frame2 follows Option3.
        QVERIFY(form->Option3->isChecked());
        QVERIFY(!form->Option4->isChecked());
        QVERIFY(form->Frame2->isEnabled());
        // The bad value is not rewritten: the store still holds "maybe" after start-up.
        QCOMPARE(TestStore::value(Key::SaveToOutputFolder), QStringLiteral("maybe"));
        QCOMPARE(form->Text3->text(), QStringLiteral("2"));
    }

    // Both choices stored as false are restored as neither option checked. Lowercase "false" is
    // accepted, since the only dialog recorded comes from the run.
    void neitherOutputChosenIsKeptAndTheRunRefuses() {
        TestStore::setValue(Key::SaveToOutputFolder, QStringLiteral("False"));
        TestStore::setValue(Key::SaveBesideInput, QStringLiteral("false"));
        writeInputs();
        auto form = openWindow();
        QVERIFY(!form->Option3->isChecked());
        QVERIFY(!form->Option4->isChecked());
        QVERIFY(!form->Frame2->isEnabled());

        form->ListView1->AddInputFile(workPath(QStringLiteral("people.yml")));
        QTest::keyClicks(form->Text2, QStringLiteral("firstName"));
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::Message);
        QCOMPARE(shown[0].text, QStringLiteral("Please choose where to save the results."));
        // The refused run wrote no piece beside the input either.
        QVERIFY(!QFile::exists(workPath(QStringLiteral("people_split1.yml"))));

        // Either choice can still be made.
        QTest::mouseClick(form->Option4, Qt::LeftButton);
        QVERIFY(form->Option4->isChecked());
        QCOMPARE(TestStore::value(Key::SaveBesideInput), QStringLiteral("True"));
    }

    // An unreadable pointer file where the window looks for its hand pointer is reported from
    // start-up, and the window runs without a hand pointer.
    void unreadableHandPointerIsReported() {
        QVERIFY(writeFile(programPath(QStringLiteral("HAND-M.CUR")), "not a cursor"));
        auto form = openWindow();
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(
                     QStringLiteral("in Brantle2021/08/31.Form1.Form_Load at line 106")),
                 qPrintable(shown[0].text));
        QVERIFY(!form->handPointer());
        // The custom shape without an image is the platform's arrow.
        moveMouseOver(form->PushButton10, QPoint(5, 5));
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
    }

    // Copies the shipped pointer file next to the program so the window loads it at start-up.
    void pointerFollowsTheMouse() {
        QVERIFY(QFile::copy(TestEnvironment::sourcePath(QStringLiteral("resources/HAND-M.CUR")),
                            programPath(QStringLiteral("HAND-M.CUR"))));
        auto form = openWindow();
        QVERIFY(form->handPointer());
        // At the offscreen platform's scale the 32-pixel image is used, with its hot spot at (11,
        // 1).
        QCOMPARE(form->handPointer()->hotSpot(), QPoint(11, 1));
        QCOMPARE(form->handPointer()->pixmap().size(), QSize(32, 32));

        // Over the buttons the pointer becomes the hand bitmap; over a frame or the window's own
        // background it returns to the arrow.
        moveMouseOver(form->PushButton3, QPoint(5, 5));
        QCOMPARE(form->cursor().shape(), Qt::BitmapCursor);
        moveMouseOver(form->Frame3, QPoint(3, 3));
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);

        moveMouseOver(form->PushButton2, QPoint(5, 5));
        QCOMPARE(form->cursor().shape(), Qt::BitmapCursor);
        moveMouseOver(form.get(), QPoint(2, 2));
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);

        // Over an option button inside a frame the pointer stays as it is.
        moveMouseOver(form->PushButton4, QPoint(5, 5));
        // Moving from PushButton4 onto Option1 inside Frame3 keeps the hand that PushButton4 set.
        moveMouseOver(form->Option1, QPoint(5, 5));
        QCOMPARE(form->cursor().shape(), Qt::BitmapCursor);

        // The busy pointer is never replaced by hovering.
        SetBusyPointer(form.get(), true);
        moveMouseOver(form->PushButton10, QPoint(5, 5));
        QVERIFY(IsBusy(form.get()));
        moveMouseOver(form->Frame1, QPoint(3, 3));
        moveMouseOver(form.get(), QPoint(2, 2));
        QVERIFY(IsBusy(form.get()));
        // The busy pointer is turned off before the window is closed.
        SetBusyPointer(form.get(), false);
    }

    // The shipped hand pointer holds an image for ordinary screens and for screens scaled by 1.5
    // and 2. Each scale gets its own image, shown at the ordinary size with the hot spot on the
    // fingertip; a scale beyond them gets the largest.
    void handPointerForEachScreenScale_data() {
        // 1.25 sits between images and gets the next larger one, 48 pixels. 3 is beyond the
        // largest and gets 64.
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("pixels");
        QTest::newRow("100 %") << qreal(1) << 32;
        QTest::newRow("125 %") << qreal(1.25) << 48;
        QTest::newRow("150 %") << qreal(1.5) << 48;
        QTest::newRow("200 %") << qreal(2) << 64;
        QTest::newRow("300 %") << qreal(3) << 64;
    }
    void handPointerForEachScreenScale() {
        QFETCH(qreal, scale);
        QFETCH(int, pixels);
        // Reads the shipped file directly, with no window, to look at each image it holds.
        const CursorFile hand =
            CursorFile::read(TestEnvironment::sourcePath(QStringLiteral("resources/HAND-M.CUR")));
        // The file holds exactly three images, listed from smallest to largest.
        QCOMPARE(hand.sizes(), (QList<QSize>{QSize(32, 32), QSize(48, 48), QSize(64, 64)}));
        const QCursor& pointer = hand.forScale(scale);
        QCOMPARE(pointer.pixmap().size(), QSize(pixels, pixels));
        // Each pixmap reports 32x32 logical pixels, so its device pixel ratio is pixels / 32. For
        // example, 48 / 32 = 1.5, even when the screen's scale is 1.25.
        QCOMPARE(pointer.pixmap().deviceIndependentSize(), QSizeF(32, 32));
        // The hot spot is given in logical pixels, so it stays (11, 1) at every scale.
        QCOMPARE(pointer.hotSpot(), QPoint(11, 1));
        const QImage image = pointer.pixmap().toImage();
        // The sample point scales with the image: (12, 8) at 32 pixels, (18, 12) at 48 and (24,
        // 16) at 64. It must be white, and the corner must be fully transparent.
        QCOMPARE(image.pixelColor(pixels * 12 / 32, pixels * 8 / 32), QColor(Qt::white));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

    // The larger images are drawn for their size, not enlarged: their edges are smooth, where an
    // enlargement of the smallest would repeat each of its pixels in blocks.
    void largerHandPointersAreNotEnlargements() {
        const CursorFile hand =
            CursorFile::read(TestEnvironment::sourcePath(QStringLiteral("resources/HAND-M.CUR")));
        const QImage small = hand.forScale(1).pixmap().toImage();
        const QImage large = hand.forScale(2).pixmap().toImage();
        // The large image is exactly twice the small one, and its even sides keep x + 1 and y + 1
        // inside it in the loop below.
        QCOMPARE(large.size(), small.size() * 2);
        int blocksDiffering = 0;
        // The 64-pixel image splits into 32 x 32 = 1024 blocks of 2x2 pixels. An enlargement of
        // the 32-pixel image would give none that differ, so more than 40 differing blocks shows
        // it was drawn for its size.
        for (int y = 0; y < large.height(); y += 2) {
            for (int x = 0; x < large.width(); x += 2) {
                const QRgb corner = large.pixel(x, y);
                if (large.pixel(x + 1, y) != corner || large.pixel(x, y + 1) != corner ||
                    large.pixel(x + 1, y + 1) != corner)
                    ++blocksDiffering;
            }
        }
        QVERIFY2(blocksDiffering > 40, qPrintable(QString::number(blocksDiffering)));
    }

    // Each option click writes its keys at once and enables or disables the controls that depend
    // on it.
    void optionClicksStoreAndEnable() {
        auto form = openWindow();
        QTest::mouseClick(form->Option2, Qt::LeftButton);
        QCOMPARE(TestStore::value(Key::SplitFrequency), QStringLiteral("2"));
        QVERIFY(form->Text3->isEnabled());
        QTest::mouseClick(form->Option1, Qt::LeftButton);
        QCOMPARE(TestStore::value(Key::SplitFrequency), QStringLiteral("1"));
        QVERIFY(!form->Text3->isEnabled());

        QTest::mouseClick(form->Option4, Qt::LeftButton);
        QCOMPARE(TestStore::value(Key::SaveToOutputFolder), QStringLiteral("False"));
        QCOMPARE(TestStore::value(Key::SaveBesideInput), QStringLiteral("True"));
        QVERIFY(!form->Frame2->isEnabled());
        QTest::mouseClick(form->Option3, Qt::LeftButton);
        QCOMPARE(TestStore::value(Key::SaveToOutputFolder), QStringLiteral("True"));
        QCOMPARE(TestStore::value(Key::SaveBesideInput), QStringLiteral("False"));
        QVERIFY(form->Frame2->isEnabled());
    }

    // The warning on leaving the box depends on the decimal point: "2.5" passes and "2,5" warns.
    // Blanks, a sign and an exponent also pass, while empty text and letters warn.
    void leavingTheXBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("letters") << "abc" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("decimal comma") << "2,5" << true;
        QTest::newRow("fraction") << "2.5" << false;
        QTest::newRow("blanks and sign") << " -3 " << false;
        QTest::newRow("exponent") << "1e2" << false;
    }

    void leavingTheXBox() {
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        auto form = openWindow();
        // The window must be active for focus changes, and so focus-out, to reach the box.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseClick(form->Option2, Qt::LeftButton);
        // Selecting all and backspacing replaces the "2" with key events. When the row's text is
        // empty, the box is left empty.
        form->Text3->setFocus(Qt::MouseFocusReason);
        form->Text3->selectAll();
        QTest::keyClick(form->Text3, Qt::Key_Backspace);
        QTest::keyClicks(form->Text3, typed);
        // The x text is stored on every keystroke, before the box is left and whether or not it is
        // numeric.
        QCOMPARE(TestStore::value(Key::XText), typed);

        // Tab moves on to PushButton4, the next control in the tab order. After a warning, focus
        // is put back into Text3.
        QTest::keyClick(form->Text3, Qt::Key_Tab);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(shown[0].kind, Shown::Message);
            QCOMPARE(shown[0].text, QStringLiteral("Must be a numeric entry."));
            QCOMPARE(shown[0].title, QStringLiteral("Velquist"));
            QCOMPARE(QApplication::focusWidget(), form->Text3);
        } else {
            QCOMPARE(QApplication::focusWidget(), form->PushButton4);
        }
        // Nothing is reset: the text stays, in the box and in the store.
        QCOMPARE(form->Text3->text(), typed);
        QCOMPARE(TestStore::value(Key::XText), typed);
    }

    // Choosing "Split at each tag" from the x box warns once: the box it leaves is then disabled,
    // and a disabled box is not being left by the user.
    void choosingEachTagFromABadXWarnsOnce() {
        // Bad x text, then a click on Option1 while Text3 holds focus.
        auto form = openWindow();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::mouseClick(form->Option2, Qt::LeftButton);
        form->Text3->setFocus(Qt::MouseFocusReason);
        // setText puts non-numeric text in the box without typing. Focus is already in Text3, so
        // the click below makes it lose focus.
        form->Text3->setText(QStringLiteral("abc"));

        // The click first takes focus from Text3, which warns once. Option1 then disables Text3,
        // and that second loss of focus raises no warning.
        QTest::mouseClick(form->Option1, Qt::LeftButton);

        QCOMPARE(texts(DialogsForTesting::takeShown()),
                 QStringList{QStringLiteral("Must be a numeric entry.")});
        QVERIFY(form->Option1->isChecked());
        QVERIFY(!form->Text3->isEnabled());
    }

    // The expected help texts keep their exact mix of "\r\n" and lone "\r" breaks.
    void helpTexts_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("tag") << "PushButton3"
                             << "If you have a YAML file that looks like this:\r\n\r\n"
                                "firstName: John\r\nlastName: Smith\r\nisAlive: true\r\nage: 25\r\n"
                                "\rand want to split by firstName tags simply type\r\rfirstName"
                                "\r\n\r\nin this textbox.";
        QTest::newRow("x") << "PushButton4"
                           << "If x = 2, the first will be:\r\n\r\n---\r\nfirstName: John\r\n"
                              "lastName: Smith\r\nisAlive: true\r\nage: 25"
                              "\r\n\r\n\r\n\r\n\r\n";
    }

    void helpTexts() {
        QFETCH(QString, button);
        QFETCH(QString, text);
        // Both rows open the window with Option2 restored from the store, so Text3 is enabled when
        // the help is asked for.
        TestStore::setValue(Key::SplitFrequency, QStringLiteral("2"));
        auto form = openWindow();
        QTest::mouseClick(form->findChild<QPushButton*>(button), Qt::LeftButton);
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::Message);
        QCOMPARE(shown[0].title, QStringLiteral("Velquist"));
        QCOMPARE(shown[0].icon, Dialogs::Icon::None);
        // Compared as UTF-8 bytes, so every carriage return and line feed must match exactly.
        QCOMPARE(shown[0].text.toUtf8(), text.toUtf8());
    }

    void folderPickerCancelled() {
        // The last folder chosen is used as the picker's starting folder, reported back in the
        // dialog's detail.
        TestStore::setValue(Key::LastOutputFolderChosen, workPath(QStringLiteral("before")));
        auto form = openWindow();
        const QString folderBefore = form->Text1->text();
        // An empty answer stands for the user cancelling the picker.
        DialogsForTesting::chooseNextFolder(QString());
        QTest::mouseClick(form->PushButton2, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::BrowseFolder);
        QCOMPARE(shown[0].text, QStringLiteral("Please select folder:"));
        QCOMPARE(shown[0].detail, workPath(QStringLiteral("before")));
        // A cancel changes nothing: not the box, the stored folder or the last folder chosen.
        QCOMPARE(form->Text1->text(), folderBefore);
        QCOMPARE(TestStore::value(Key::LastOutputFolderChosen), workPath(QStringLiteral("before")));
        QCOMPARE(TestStore::value(Key::OutputFolder), folderBefore);
    }

    void folderPickerChoice_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("inBox");
        // A chosen folder gains a trailing "/" in the box, except the root, which already ends
        // with one.
        QTest::newRow("ordinary folder") << "/srv/data"
                                         << "/srv/data/";
        QTest::newRow("root") << "/"
                              << "/";
    }

    // Picks a folder, then checks the box, the stored folder and the last folder chosen.
    void folderPickerChoice() {
        QFETCH(QString, chosen);
        QFETCH(QString, inBox);
        auto form = openWindow();
        DialogsForTesting::chooseNextFolder(chosen);
        QTest::mouseClick(form->PushButton2, Qt::LeftButton);
        QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].detail, QString()); // nothing chosen before: no initial folder
        QCOMPARE(FromProgramText(form->Text1->text()), inBox);
        QCOMPARE(FromProgramText(TestStore::value(Key::OutputFolder)), inBox);
        QCOMPARE(FromProgramText(TestStore::value(Key::LastOutputFolderChosen)), chosen);

        // The next opening starts at the folder chosen last.
        QTest::mouseClick(form->PushButton2, Qt::LeftButton);
        shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        // The second picker opens at the folder chosen before, without the trailing separator the
        // box adds.
        QCOMPARE(FromProgramText(shown[0].detail), chosen);
        QCOMPARE(FromProgramText(form->Text1->text()), inBox);
    }

    // The folder box writes the store on every change, including clear() and each typed key.
    void typingTheOutputFolderStoresEveryKeystroke() {
        auto form = openWindow();
        form->Text1->clear();
        // Clearing the box through the code also stores the empty text.
        QCOMPARE(TestStore::value(Key::OutputFolder), QString());
        QTest::keyClicks(form->Text1, QStringLiteral("/tm"));
        QCOMPARE(TestStore::value(Key::OutputFolder), QStringLiteral("/tm"));
    }

    // Each row makes exactly one check fail: the empty list, a folder that does not exist while a
    // tag is given, or a missing tag while the folder stays at the desktop default.
    void checksBeforeARun_data() {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty list") << false << ""
                                    << ""
                                    << "No files added.";
        QTest::newRow("missing folder") << true << "no-such-folder/"
                                        << "firstName"
                                        << "Folder does not exist. Please select another folder.";
        QTest::newRow("no tag") << true << ""
                                << ""
                                << "Please enter a tag.";
    }

    void checksBeforeARun() {
        QFETCH(bool, listed);
        QFETCH(QString, folder);
        QFETCH(QString, tag);
        QFETCH(QString, message);
        writeInputs();
        auto form = openWindow();
        if (listed)
            form->ListView1->AddInputFile(workPath(QStringLiteral("people.yml")));
        // The row's folder is made relative to the work folder; "no-such-folder/" is never
        // created.
        if (!folder.isEmpty())
            form->Text1->setText(workPath(folder));
        QTest::keyClicks(form->Text2, tag);
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::Message);
        QCOMPARE(shown[0].title, QStringLiteral("Velquist"));
        QCOMPARE(shown[0].text, message);
        // A refused run leaves no trace: it is not splitting, has no busy pointer, keeps the bar's
        // caption and writes no piece.
        QVERIFY(!form->isSplitting());
        QVERIFY(!IsBusy(form.get()));
        QCOMPARE(form->ProgressBar1->text(), QStringLiteral("Progress Bar"));
        QVERIFY(!QFile::exists(workPath(QStringLiteral("people_split1.yml"))));
    }

    // x values fall into two groups. "0", "-3" and "0.4" (which rounds to 0) get the range
    // message. Letters and "40000", beyond the message's upper bound of 32767, fail conversion and
    // raise an error box from the run instead.
    void unusableXRefusesTheRun_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<bool>("conversionFails");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-3" << false;
        QTest::newRow("rounds to zero") << "0.4" << false;
        QTest::newRow("letters") << "abc" << true;
        QTest::newRow("too large") << "40000" << true;
    }

    void unusableXRefusesTheRun() {
        QFETCH(QString, x);
        QFETCH(bool, conversionFails);
        writeInputs();
        auto form = openWindow();
        QTest::mouseClick(form->Option2, Qt::LeftButton);
        // Set after Option2 is clicked, so the box is enabled and its text is what the run reads.
        form->Text3->setText(x);
        prepareRun(*form, {workPath(QStringLiteral("people.yml"))});
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        if (conversionFails) {
            QCOMPARE(shown[0].kind, Shown::ErrorBox);
            QVERIFY2(shown[0].text.contains(QStringLiteral("\r\nin ") + RunLocation +
                                            QStringLiteral(" at line 116\r\r")),
                     qPrintable(shown[0].text));
        } else {
            QCOMPARE(shown[0].kind, Shown::Message);
            QCOMPARE(shown[0].text, QStringLiteral("Please enter a number from 1 to 32767 for x."));
        }
        // No piece is written to the output folder when the run refuses.
        QVERIFY(!QFile::exists(workPath(QStringLiteral("out/people_split1.yml"))));
        QVERIFY(!form->isSplitting());
        QCOMPARE(form->ProgressBar1->text(), QStringLiteral("Progress Bar"));
    }

    // Two inputs split by firstName into the output folder, with the progress shown and the end
    // reported.
    void runOverTwoFiles() {
        writeInputs();
        auto form = openWindow();
        prepareRun(*form,
                   {workPath(QStringLiteral("people.yml")), workPath(QStringLiteral("pets.yml"))});

        QStringList progressTexts;
        // A zero timer fires at the first turn of the event loop, which comes when the run yields
        // inside the click. It captures the bar's text while the first file is processed.
        QTimer::singleShot(0, form.get(), [&] { progressTexts << form->ProgressBar1->text(); });
        // mouseClick returns only after the run has ended, so everything below sees the finished
        // run.
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        const QString out = workPath(QStringLiteral("out/"));
        // Pieces are numbered from 1 for each input and named <input>_split<n>.yml. Each opens
        // with "---\r\n", whether or not its input had "---", so pets.yml's piece gains one and
        // people.yml's are not doubled.
        QCOMPARE(readFile(out + QStringLiteral("people_split1.yml")),
                 QByteArray("---\r\nfirstName: John\r\nage: 25\r\n"));
        QCOMPARE(readFile(out + QStringLiteral("people_split2.yml")),
                 QByteArray("---\r\nfirstName: Anna\r\nage: 31\r\n"));
        QCOMPARE(readFile(out + QStringLiteral("pets_split1.yml")),
                 QByteArray("---\r\nfirstName: Rex\r\nkind: dog\r\n"));
        QVERIFY(!QFile::exists(out + QStringLiteral("people_split3.yml")));

        // Only one text was captured, the one shown during the first file.
        QCOMPARE(progressTexts, QStringList{QStringLiteral("Processing: people.yml")});
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(texts(shown), QStringList{QStringLiteral("Done")});
        QCOMPARE(shown[0].title, QStringLiteral("Velquist"));
        // After the run, the bar is back at 0 with its caption, and the busy pointer is gone.
        QCOMPARE(form->ProgressBar1->value(), 0);
        QCOMPARE(form->ProgressBar1->text(), QStringLiteral("Progress Bar"));
        QVERIFY(!IsBusy(form.get()));
        QVERIFY(!form->isSplitting());
    }

    // An input large enough to have its pieces written on a thread of their own while the run
    // cuts on gives the same pieces as any other, and the window shows the same.
    void runOverALargeFile() {
        // 100000 records of two lines; with x = 1000 they give exactly 100 pieces.
        QByteArray content;
        for (int i = 0; i < 100000; ++i)
            content += "firstName: " + QByteArray::number(i) + "\nage: 1\n";
        QVERIFY(writeFile(workPath(QStringLiteral("large.yml")), content));
        auto form = openWindow();
        QTest::mouseClick(form->Option2, Qt::LeftButton);
        form->Text3->setText(QStringLiteral("1000"));
        prepareRun(*form, {workPath(QStringLiteral("large.yml"))});
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        QCOMPARE(texts(DialogsForTesting::takeShown()), QStringList{QStringLiteral("Done")});
        QByteArray joined;
        for (int i = 1; i <= 100; ++i) {
            const QByteArray piece =
                readFile(workPath(QStringLiteral("out/large_split%1.yml").arg(i)));
            // Piece i opens with record (i - 1) * 1000. For example, piece 3 starts
            // "---\r\nfirstName: 2000\r\n".
            QVERIFY2(piece.startsWith("---\r\nfirstName: " + QByteArray::number((i - 1) * 1000) +
                                      "\r\n"),
                     qPrintable(QString::number(i)));
            // mid(5) drops the 5-byte "---\r\n" opening, so the joined pieces must equal the input
            // with LF turned into CRLF.
            joined += piece.mid(5);
        }
        QVERIFY(!QFile::exists(workPath(QStringLiteral("out/large_split101.yml"))));
        QVERIFY(joined == QByteArray(content).replace("\n", "\r\n"));
        QCOMPARE(form->ProgressBar1->text(), QStringLiteral("Progress Bar"));
        QVERIFY(!IsBusy(form.get()));
    }

    // Option2 with the default x of "2" and output beside the input: tags A and B go into one
    // piece and C into the next.
    void runWithEveryXthTagBesideTheInput() {
        QVERIFY(writeFile(workPath(QStringLiteral("people.yml")),
                          "firstName: A\nfirstName: B\nfirstName: C\n"));
        auto form = openWindow();
        QTest::mouseClick(form->Option2, Qt::LeftButton);
        QTest::mouseClick(form->Option4, Qt::LeftButton);
        prepareRun(*form, {workPath(QStringLiteral("people.yml"))});
        // Beside the input, the folder box is ignored.
        form->Text1->setText(workPath(QStringLiteral("no-such-folder")));
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);
        QCOMPARE(readFile(workPath(QStringLiteral("people_split1.yml"))),
                 QByteArray("---\r\nfirstName: A\r\nfirstName: B\r\n"));
        QCOMPARE(readFile(workPath(QStringLiteral("people_split2.yml"))),
                 QByteArray("---\r\nfirstName: C\r\n"));
        QCOMPARE(texts(DialogsForTesting::takeShown()), QStringList{QStringLiteral("Done")});
    }

    // A listed input that does not exist raises an error box naming it, and the run goes on to the
    // next file.
    void runWithAMissingInput() {
        writeInputs();
        auto form = openWindow();
        const QString missing = workPath(QStringLiteral("gone.yml"));
        prepareRun(*form, {missing, workPath(QStringLiteral("pets.yml"))});
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        // One error box for the missing input, then "Done". The run did not stop at the error.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, Shown::ErrorBox);
        QCOMPARE(shown[0].title, QStringLiteral("Application Error"));
        QVERIFY2(FromProgramText(shown[0].text).contains(missing), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(QStringLiteral("\r\nin ") + RunLocation +
                                        QStringLiteral(" at line 132\r\r")),
                 qPrintable(shown[0].text));
        QCOMPARE(shown[1].text, QStringLiteral("Done"));
        QVERIFY(!QFile::exists(workPath(QStringLiteral("out/gone_split1.yml"))));
        QCOMPARE(readFile(workPath(QStringLiteral("out/pets_split1.yml"))),
                 QByteArray("---\r\nfirstName: Rex\r\nkind: dog\r\n"));
    }

    // A listed path where no file stands (the file went after it was added) is never made a piece:
    // it would then be split as an input of its own. The run says why, as it does for a listed
    // file, and goes on to the next file.
    void noPieceAtAListedPathWithoutAFile() {
        // The second listed path is where people.yml's second piece would go, and no file stands
        // there.
        writeInputs();
        auto form = openWindow();
        const QString listedPiece = workPath(QStringLiteral("out/people_split2.yml"));
        prepareRun(*form, {workPath(QStringLiteral("people.yml")), listedPiece,
                           workPath(QStringLiteral("pets.yml"))});
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        // Two error boxes: the first refuses to write people.yml's second piece, the second comes
        // from trying to split the listed path. Then the run still ends with "Done".
        QCOMPARE(kindsOf(shown),
                 (QList<Shown::Kind>{Shown::ErrorBox, Shown::ErrorBox, Shown::Message}));
        QVERIFY2(FromProgramText(shown[0].text)
                     .contains(QStringLiteral("Cannot write \"") + listedPiece +
                               QStringLiteral("\": it is a file in the list of files to split.")),
                 qPrintable(shown[0].text));
        QVERIFY2(FromProgramText(shown[1].text).contains(listedPiece) &&
                     shown[1].text.contains(" at line 132\r\r"),
                 qPrintable(shown[1].text));
        QCOMPARE(shown[2].text, QStringLiteral("Done"));
        QVERIFY(!QFile::exists(listedPiece));
        // people.yml's first piece is still written, and so is pets.yml's.
        QCOMPARE(readFile(workPath(QStringLiteral("out/people_split1.yml"))),
                 QByteArray("---\r\nfirstName: John\r\nage: 25\r\n"));
        QCOMPARE(readFile(workPath(QStringLiteral("out/pets_split1.yml"))),
                 QByteArray("---\r\nfirstName: Rex\r\nkind: dog\r\n"));
    }

    // While the run yields, the user can click again, clear the list or hover: the second run and
    // the clearing are refused, and the busy pointer stays.
    void clicksDuringARun() {
        // The missing first input makes the run show an error box while it is running; the hook
        // below acts inside that dialog.
        writeInputs();
        auto form = openWindow();
        const QString missing = workPath(QStringLiteral("gone.yml"));
        prepareRun(*form, {missing, workPath(QStringLiteral("people.yml"))});

        bool ranInside = false;
        // onNextMessage runs the lambda when the next message is shown, here the error box, while
        // the run is still splitting.
        DialogsForTesting::onNextMessage([&] {
            ranInside = true;
            QVERIFY(form->isSplitting());
            QVERIFY(IsBusy(form.get()));
            // A second start click and a Clear List click during the run. The two dialogs counted
            // below, and the two list entries, show both were refused.
            QTest::mouseClick(form->PushButton10, Qt::LeftButton);
            QTest::mouseClick(form->PushButton9, Qt::LeftButton);
            QCOMPARE(form->ListView1->entryCount(), 2);
            // Hovering a button during the run leaves the busy pointer in place.
            moveMouseOver(form->PushButton1, QPoint(5, 5));
            QVERIFY(IsBusy(form.get()));
        });
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);
        QVERIFY(ranInside);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, Shown::ErrorBox);
        QCOMPARE(shown[1].text, QStringLiteral("Done"));
        // people.yml was still split after the missing input.
        QCOMPARE(readFile(workPath(QStringLiteral("out/people_split2.yml"))),
                 QByteArray("---\r\nfirstName: Anna\r\nage: 31\r\n"));

        // At rest, "Clear List" works.
        QTest::mouseClick(form->PushButton9, Qt::LeftButton);
        QCOMPARE(form->ListView1->entryCount(), 0);
    }

    void progressShowsFileNamesAsTheyAre() {
        // The name contains "%p", which a QProgressBar format replaces with the percentage. The
        // bar must show the name as it is.
        QVERIFY(writeFile(workPath(QStringLiteral("100%pure.yml")), "firstName: A\n"));
        auto form = openWindow();
        prepareRun(*form, {workPath(QStringLiteral("100%pure.yml"))});
        QString during;
        QTimer::singleShot(0, form.get(), [&] { during = form->ProgressBar1->text(); });
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);
        QCOMPARE(during, QStringLiteral("Processing: 100%pure.yml"));
        QCOMPARE(texts(DialogsForTesting::takeShown()), QStringList{QStringLiteral("Done")});
    }

    // Closing the window at the run's first yield ends the run before the second file.
    void closingDuringARunEndsIt() {
        writeInputs();
        auto form = openWindow();
        prepareRun(*form,
                   {workPath(QStringLiteral("people.yml")), workPath(QStringLiteral("pets.yml"))});
        // The close happens at the first event-loop turn inside the run, while people.yml is being
        // processed.
        QTimer::singleShot(0, form.get(), [&] { form->close(); });
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);

        QVERIFY(!form->isVisible());
        QVERIFY(!form->isSplitting());
        QVERIFY(!QFile::exists(workPath(QStringLiteral("out/pets_split1.yml"))));
        // An ended run shows nothing, not even "Done".
        QCOMPARE(texts(DialogsForTesting::takeShown()), QStringList());
    }

    // Closing the window while a long piece is being written ends the run inside that piece: what
    // was written of it ends at a line break and would pass for a whole piece, so it is removed,
    // and the piece finished before it stays whole. The run's clock moves on a second at every
    // look, so that the run yields, with a turn of the event loop, at every other span it reads;
    // the close comes at the first turn that finds the long piece on disk. The input is large
    // enough for a thread of its own to write its pieces, or small enough for the run to.
    void closingInTheMiddleOfAPiece_data() {
        QTest::addColumn<int>("lines"); // of the long piece
        QTest::addColumn<int>("spanBytes");
        // The large row reads in 64 KiB spans and the small row in 4 KiB spans.
        QTest::newRow("pieces written on a thread") << 120000 << 65536;
        QTest::newRow("pieces written by the run") << 20000 << 4096;
    }

    void closingInTheMiddleOfAPiece() {
        QFETCH(int, lines);
        QFETCH(int, spanBytes);
        // The span size is shared by the reader, so the test's own value is put back by the guard,
        // even when a check returns early.
        const std::size_t ownSpan = ScanSpanBytes();
        SetScanSpanBytes(std::size_t(spanBytes));
        const auto restoreSpan = qScopeGuard([&] { SetScanSpanBytes(ownSpan); });
        // A short first piece, then the long piece. Each long line is "line: " followed by a
        // six-digit number from 100000 upward, and a final tag opens a third piece.
        QByteArray content = "firstName: first\nage: 1\nfirstName: long\n";
        for (int i = 0; i < lines; ++i)
            content += "line: " + QByteArray::number(100000 + i) + "\n";
        content += "firstName: last\n";
        QVERIFY(writeFile(workPath(QStringLiteral("long.yml")), content));
        auto form = openWindow();
        prepareRun(*form, {workPath(QStringLiteral("long.yml"))});
        // A fake clock that moves one second on every call. The static keeps its value between
        // calls, so each look sees time passing.
        form->setRunClock([] {
            static PacedYields::Clock::time_point now = PacedYields::Clock::now();
            now += std::chrono::seconds(1);
            return now;
        });

        const QString out = workPath(QStringLiteral("out/"));
        qint64 longPieceAtClose = -1;
        QTimer turns;
        // Runs at every turn of the event loop that the run allows, with the window as context.
        connect(&turns, &QTimer::timeout, form.get(), [&] {
            const qint64 written = QFileInfo(out + QStringLiteral("long_split2.yml")).size();
            // sizeof counts the literal's closing zero: 22 characters + 1 = 23 bytes. So the piece
            // must already hold body lines past its header. QFileInfo reports 0 for a file that
            // does not exist yet.
            if (longPieceAtClose < 0 && written > qint64(sizeof("---\r\nfirstName: long\r\n"))) {
                // The size is recorded only once, so the window is closed only once.
                longPieceAtClose = written;
                form->close();
            }
        });
        // An interval of 0 makes the timer fire on every pass of the event loop.
        turns.start(0);
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);
        turns.stop();

        QVERIFY2(longPieceAtClose > 0, "the window was not closed inside the long piece");
        QVERIFY(!form->isVisible());
        QVERIFY(!form->isSplitting());
        // The piece finished before the close stays whole, the partial long piece is removed, and
        // the third piece is never started.
        QCOMPARE(readFile(out + QStringLiteral("long_split1.yml")),
                 QByteArray("---\r\nfirstName: first\r\nage: 1\r\n"));
        QVERIFY(!QFile::exists(out + QStringLiteral("long_split2.yml")));
        QVERIFY(!QFile::exists(out + QStringLiteral("long_split3.yml")));
        QCOMPARE(texts(DialogsForTesting::takeShown()), QStringList());
    }

    // The sample button asks one question and fills the tag box with "firstName".
    void sampleButtonFillsTheTag() {
        auto form = openWindow();
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QCOMPARE(kindsOf(DialogsForTesting::takeShown()), QList<Shown::Kind>{Shown::Question});
        QCOMPARE(form->Text2->text(), QStringLiteral("firstName"));
    }

    // The title is cut at blanks. A one-word name stays as it is. Otherwise the last word is
    // dropped at least once, then more words until 40 characters or fewer remain, but never the
    // first word. For example, the third row: dropping "Desktops" leaves 48 characters, dropping
    // "For" leaves 44, and dropping "Tool" leaves 39.
    void applicationTitle_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("title");
        QTest::newRow("no blank") << "Velquist"
                                  << "Velquist";
        QTest::newRow("short name loses its last word") << "Velquist Splitter"
                                                        << "Velquist";
        QTest::newRow("cut until 40 or fewer")
            << "The Quite Long Name Of A Yaml Splitting Tool For Desktops"
            << "The Quite Long Name Of A Yaml Splitting";
        QTest::newRow("a long first word stays")
            << "Averyveryveryveryveryveryveryverylongwordindeed tool"
            << "Averyveryveryveryveryveryveryverylongwordindeed";
    }

    void applicationTitle() {
        QFETCH(QString, product);
        QFETCH(QString, title);
        // A static function of the window class, so no window is opened for these rows.
        QCOMPARE(Form1::applicationTitleFor(product), title);
    }
};

// QTEST_MAIN creates the QApplication and runs every slot. The moc file is included because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
