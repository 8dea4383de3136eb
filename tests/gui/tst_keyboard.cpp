// The window by keyboard alone and through a screen reader: a focus mark on every control in both
// looks, Enter on buttons, Tab reaching the chosen option of each group, and what a screen reader
// is told. Real windows on the offscreen platform, every dialog answered through the dialog layer.

#include "TestEnvironment.h"
#include "WindowFixture.h"
#include "app/FocusMark.h"
#include "split/SplitRun.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>

namespace {

namespace Key = Settings::Key;

enum class Look { Plain, Skinned };
enum class Scheme { Light, Dark };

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

// The pixels of area that focusing changed clearly: at a contrast of 3:1 or more, as the
// accessibility guidelines ask of a focus indicator.
QList<QPoint> clearlyChanged(const QImage& before, const QImage& after, const QRect& area) {
    QList<QPoint> changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3)
                changed.append(QPoint(x, y));
        }
    }
    return changed;
}

QRect boundsOf(const QList<QPoint>& points) {
    QRect bounds;
    for (const QPoint& point : points)
        bounds |= QRect(point, QSize(1, 1));
    return bounds;
}

// Whether the changed pixels draw a line at least two pixels wide along every side of their
// bounds. The corners may be rounded, so a few pixels at each end of a side are left out.
QString ringFault(const QList<QPoint>& changed, const QRect& bounds) {
    constexpr int Corner = 6;
    const auto covered = [&](QPoint from, QPoint step, int length) {
        int hits = 0;
        for (int i = 0; i < length; ++i)
            hits += changed.contains(from + i * step) ? 1 : 0;
        return length > 0 && hits >= 0.9 * length;
    };
    const int across = bounds.width() - 2 * Corner;
    const int down = bounds.height() - 2 * Corner;
    for (int inset = 0; inset < 2; ++inset) {
        if (!covered(QPoint(bounds.left() + Corner, bounds.top() + inset), QPoint(1, 0), across))
            return QStringLiteral("top line %1 is not marked").arg(inset);
        if (!covered(QPoint(bounds.left() + Corner, bounds.bottom() - inset), QPoint(1, 0), across))
            return QStringLiteral("bottom line %1 is not marked").arg(inset);
        if (!covered(QPoint(bounds.left() + inset, bounds.top() + Corner), QPoint(0, 1), down))
            return QStringLiteral("left line %1 is not marked").arg(inset);
        if (!covered(QPoint(bounds.right() - inset, bounds.top() + Corner), QPoint(0, 1), down))
            return QStringLiteral("right line %1 is not marked").arg(inset);
    }
    return QString();
}

} // namespace

class TestKeyboard : public QObject, private WindowFixture {
    Q_OBJECT

private:
    QPalette desktopPalette_;

    void shipSkin() {
        QVERIFY(QDir().mkpath(programPath(QStringLiteral("x"))));
        QVERIFY(QFile::copy(TestEnvironment::sourcePath(QStringLiteral("resources/skin.qss")),
                            programPath(QStringLiteral("x/o.cjs"))));
    }

    // The window as the user works in it: active, so that it has a focus.
    std::unique_ptr<Form1> openActiveWindow() {
        auto form = openWindow();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the window did not become active");
        return form;
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

private Q_SLOTS:
    void initTestCase() {
        enableTestLayers();
        desktopPalette_ = QApplication::palette();
    }
    void init() { startCase(); }
    void cleanup() {
        QApplication::setPalette(desktopPalette_);
        endCase();
    }

    // At start the focus is on the list, and the list shows it.
    void theListStartsWithTheFocusAndItsMark() {
        const auto form = openActiveWindow();
        QCOMPARE(focused(), form->ListView1);
        const auto* mark = form->findChild<FocusMark*>();
        QVERIFY(mark);
        QCOMPARE(mark->markedControl(), form->ListView1);
        QVERIFY(mark->isVisible());
    }

    // Every kind of control shows a mark that stands out: comparing the window with the control
    // focused and with the focus elsewhere, a ring at least two pixels wide around the control
    // changes at a contrast of at least 3:1, in both looks, on a light and a dark desktop.
    void focusMarkStandsOut_data() {
        QTest::addColumn<Look>("look");
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<QString>("control");
        const std::pair<const char*, Look> looks[] = {{"plain", Look::Plain},
                                                      {"skinned", Look::Skinned}};
        const std::pair<const char*, Scheme> schemes[] = {{"light", Scheme::Light},
                                                          {"dark", Scheme::Dark}};
        const char* controls[] = {"ListView1",   "PushButton7", "PushButton10",
                                  "PushButton3", "PushButton2", "Text2",
                                  "Text1",       "Option1",     "Option3"};
        for (const auto& [lookName, look] : looks) {
            for (const auto& [schemeName, scheme] : schemes) {
                for (const char* control : controls)
                    QTest::addRow("%s, %s: %s", lookName, schemeName, control)
                        << look << scheme << control;
            }
        }
    }
    void focusMarkStandsOut() {
        QFETCH(Look, look);
        QFETCH(Scheme, scheme);
        QFETCH(QString, control);
        if (look == Look::Skinned)
            shipSkin();
        if (scheme == Scheme::Dark)
            QApplication::setPalette(darkDesktopPalette());
        const auto form = openActiveWindow();
        QCOMPARE(form->styleSheet().isEmpty(), look == Look::Plain);
        QWidget* target = form->findChild<QWidget*>(control);
        QVERIFY(target);
        // Far enough that its own mark does not reach the target's surroundings.
        QWidget* elsewhere = target == form->PushButton10 ? static_cast<QWidget*>(form->ListView1)
                                                          : form->PushButton10;

        elsewhere->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), elsewhere);
        const QImage unfocused = form->grab().toImage();
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), target);
        const QImage withFocus = form->grab().toImage();

        const QRect area(target->mapTo(form.get(), QPoint(0, 0)), target->size());
        const QList<QPoint> changed =
            clearlyChanged(unfocused, withFocus, area.adjusted(-6, -6, 6, 6));
        const QRect bounds = boundsOf(changed);
        QVERIFY2(!bounds.isNull(), "nothing changed clearly");
        // Around the whole control; around an option button, its circle and its caption.
        const QRect enclosed = qobject_cast<QRadioButton*>(target)
                                   ? QRect(area.topLeft(), QSize(40, area.height()))
                                   : area;
        QVERIFY2(bounds.contains(enclosed.adjusted(-1, -1, 1, 1)),
                 qPrintable(QStringLiteral("marked %1,%2 %3x%4")
                                .arg(bounds.x())
                                .arg(bounds.y())
                                .arg(bounds.width())
                                .arg(bounds.height())));
        const QString fault = ringFault(changed, bounds);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The mark leaves with the focus: another window, such as a message box, takes it away.
    void focusMarkFollowsTheFocus() {
        const auto form = openActiveWindow();
        const auto* mark = form->findChild<FocusMark*>();
        form->Text2->setFocus(Qt::TabFocusReason);
        QCOMPARE(mark->markedControl(), form->Text2);
        QVERIFY(mark->geometry().contains(
            QRect(form->Text2->mapTo(form.get(), QPoint(0, 0)), form->Text2->size())));

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(mark->markedControl(), nullptr);
        QVERIFY(!mark->isVisible());

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(mark->markedControl(), form->Text2);
        QVERIFY(mark->isVisible());
    }

    // Enter on a focused button presses it, as Space does; the keypad's Enter too.
    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shownStart");
        QTest::newRow("tag help, Return") << "PushButton3" << int(Qt::Key_Return)
                                          << "If you have a YAML file that looks like this:";
        QTest::newRow("x help, keypad Enter")
            << "PushButton4" << int(Qt::Key_Enter) << "If x = 2, the first will be:";
        QTest::newRow("start splitting, Return")
            << "PushButton10" << int(Qt::Key_Return) << "No files added.";
        QTest::newRow("folder picker, Return")
            << "PushButton2" << int(Qt::Key_Return) << "Please select folder:";
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, shownStart);
        const auto form = openActiveWindow();
        auto* target = form->findChild<QPushButton*>(button);
        target->setFocus(Qt::TabFocusReason);
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(target, Qt::Key(key), modifiers);

        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(shownStart), qPrintable(shown[0].text));
    }

    // "Clear List" by Enter empties the list, as a click does.
    void enterOnClearList() {
        const auto form = openActiveWindow();
        form->ListView1->AddInputFile(QStringLiteral("/data/a.yml"));
        form->PushButton9->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->PushButton9, Qt::Key_Return);
        QCOMPARE(form->ListView1->entryCount(), 0);
    }

    // Enter in a text box does nothing: no button is pressed for it, and the text stays.
    void enterInATextBoxDoesNothing_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("tag") << "Text2";
        QTest::newRow("x") << "Text3";
        QTest::newRow("output folder") << "Text1";
    }
    void enterInATextBoxDoesNothing() {
        QFETCH(QString, box);
        const auto form = openActiveWindow();
        QTest::mouseClick(form->Option2, Qt::LeftButton);
        auto* target = form->findChild<QLineEdit*>(box);
        target->setFocus(Qt::TabFocusReason);
        const QString before = target->text();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(DialogsForTesting::takeShown().size(), 0);
        QCOMPARE(target->text(), before);
        QCOMPARE(focused(), target);
    }

    // Tab reaches each group of options at its checked option; where none is checked, at the
    // first one in the Tab order. Space there then changes nothing.
    void tabReachesTheCheckedOption_data() {
        QTest::addColumn<QString>("frequency");     // stored "Option"
        QTest::addColumn<QString>("saveToFolder");  // stored "Option3"
        QTest::addColumn<QString>("saveBeside");    // stored "Option4"
        QTest::addColumn<QString>("frequencyStop"); // where Tab lands in "Split frequency"
        QTest::addColumn<QString>("outputStop");    // where Tab lands in "Save Option"
        QTest::newRow("first options") << "1"
                                       << "True"
                                       << "False"
                                       << "Option1"
                                       << "Option3";
        QTest::newRow("second options") << "2"
                                        << "False"
                                        << "True"
                                        << "Option2"
                                        << "Option4";
        QTest::newRow("no output option") << "1"
                                          << "False"
                                          << "False"
                                          << "Option1"
                                          << "Option4";
    }
    void tabReachesTheCheckedOption() {
        QFETCH(QString, frequency);
        QFETCH(QString, saveToFolder);
        QFETCH(QString, saveBeside);
        QFETCH(QString, frequencyStop);
        QFETCH(QString, outputStop);
        TestStore::setValue(Key::SplitFrequency, frequency);
        TestStore::setValue(Key::SaveToOutputFolder, saveToFolder);
        TestStore::setValue(Key::SaveBesideInput, saveBeside);
        const auto form = openActiveWindow();
        const bool saveToFolderChosen = form->Option3->isChecked();
        const bool saveBesideChosen = form->Option4->isChecked();
        const bool frameEnabled = form->Frame2->isEnabled();

        form->PushButton4->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->PushButton4, Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), frequencyStop);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), outputStop);

        // Space on a chosen option keeps the choice where the results go.
        QTest::keyClick(focused(), Qt::Key_Space);
        if (saveToFolderChosen || saveBesideChosen) {
            QCOMPARE(form->Option3->isChecked(), saveToFolderChosen);
            QCOMPARE(form->Option4->isChecked(), saveBesideChosen);
            QCOMPARE(form->Frame2->isEnabled(), frameEnabled);
        }

        // Backwards from the output group, Tab lands on the frequency group's stop again.
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(focused()->objectName(), frequencyStop);
        QVERIFY(DialogsForTesting::takeShown().isEmpty());
    }

    // A new choice moves the Tab stop with it, also when made with the mouse.
    void tabStopFollowsTheChoice() {
        const auto form = openActiveWindow();
        QTest::mouseClick(form->Option4, Qt::LeftButton);
        QTest::mouseClick(form->Option3, Qt::LeftButton);
        form->Option1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Option1, Qt::Key_Tab);
        QCOMPARE(focused(), form->Option3);
        QTest::keyClick(form->Option3, Qt::Key_Tab);
        QCOMPARE(focused(), form->Text1);
        QTest::keyClick(form->Text1, Qt::Key_Backtab);
        QCOMPARE(focused(), form->Option3);

        // A press dragged off an option gives it the focus without choosing it; once left, it is
        // no Tab stop.
        QTest::mousePress(form->Option4, Qt::LeftButton);
        QTest::mouseRelease(form->Option4, Qt::LeftButton, {}, QPoint(-50, -50));
        QVERIFY(form->Option3->isChecked());
        form->Text1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Text1, Qt::Key_Backtab);
        QCOMPARE(focused(), form->Option3);
    }

    // The status of the progress bar is what a screen reader reads for it, whatever the run
    // shows; a new description is announced by the toolkit.
    void progressStatusIsTheBarsDescription() {
        QVERIFY(writeFile(workPath(QStringLiteral("people.yml")), "firstName: Ada\n"));
        const auto form = openWindow();
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->ProgressBar1);
        QVERIFY(bar);
        QCOMPARE(bar->text(QAccessible::Description), SplitMessages::RestText);

        form->ListView1->AddInputFile(workPath(QStringLiteral("people.yml")));
        form->Text2->setText(QStringLiteral("firstName"));
        form->Text1->setText(workFolder() + QLatin1Char('/'));
        QString during;
        QTimer::singleShot(0, form.get(), [&] { during = bar->text(QAccessible::Description); });
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);
        QCOMPARE(during, SplitMessages::ProcessingPrefix + QStringLiteral("people.yml"));
        QCOMPARE(texts(DialogsForTesting::takeShown()), QStringList{QStringLiteral("Done")});
        QCOMPARE(bar->text(QAccessible::Description), SplitMessages::RestText);
    }

    // The main window is a window to a screen reader, and the list describes itself with its
    // hint.
    void screenReaderSeesTheWindowAndTheListsHint() {
        const auto form = openWindow();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Velquist"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->ListView1);
        QCOMPARE(list->text(QAccessible::Description), InputList::Hint);
        // The focus mark is no control of the window.
        for (int i = 0; i < window->childCount(); ++i)
            QVERIFY(!qobject_cast<FocusMark*>(window->child(i)->object()));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
