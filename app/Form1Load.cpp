/*
 * Sets up the main window at start-up. Every step of Form_Load runs inside an ErrorTrap, labelled
 * by its own step number. The steps run in this order: skin, then title and icons, then the hand
 * pointer, then the sample record, then the list column, and finally the stored choices. The
 * frequency option is chosen before the x box is enabled or filled. The output option is set
 * before Frame2 is enabled to match it.
 */
#include "Form1.h"
#include "SampleFiles.h"
#include "SettingsSaveFailure.h"
#include "Skin.h"
#include "input/InputList.h"
#include "platform/DesktopFolder.h"
#include "platform/ErrorTrap.h"
#include "platform/ProgramFolder.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "split/Paths.h"

#include <QDirIterator>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString ProductName = QStringLiteral("Velquist");

// Only the number at the start of the stored text counts, and it is compared exactly with 1 and 2.
double storedOption() {
    return Settings::leadingNumber(Settings::read(Settings::Key::SplitFrequency));
}

} // namespace

QString Form1::applicationTitleFor(const QString& productName) {
    QString title = productName;
    qsizetype blank = title.lastIndexOf(u' ');
    if (blank < 0)
        return title;
    // At least one cut is always made. For "A B C" the blank at 3 gives "A B", which is 40
    // characters or fewer, so the loop stops there.
    do {
        title.truncate(blank);
        blank = title.lastIndexOf(u' ');
    } while (title.size() > 40 && blank >= 0);
    return title;
}

// Start-up restores every stored choice through the controls' own handlers, so a restore that
// changes a control writes its value straight back (a first start stores the x and output folder
// defaults). Each step fails on its own and start-up goes on.
void Form1::Form_Load() {
    // Start-up already writes settings; a store that cannot take them is told over this window.
    ShowSettingsSaveFailuresOver(this);
    ErrorTrap trap(this, Form1Location("Form_Load"));

    trap.step(100, [&] { ApplySkin(this); });
    trap.step(102, [&] {
        setWindowTitle(ProductName);
        QIcon icon;
        // Each file under the :/icon resource tree is added as one size of the same icon.
        QDirIterator sizes(QStringLiteral(":/icon"), QDir::Files, QDirIterator::Subdirectories);
        while (sizes.hasNext())
            icon.addFile(sizes.next());
        setWindowIcon(icon);
        QGuiApplication::setWindowIcon(icon);
        QGuiApplication::setApplicationDisplayName(applicationTitleFor(ProductName));
    });

    const QString handPointerFile = BesideProgram(QStringLiteral("HAND-M.CUR"));
    if (trap.condition(104, [&] { return PathExists(handPointerFile); }))
        trap.step(106, [&] { loadHandPointer(handPointerFile); });

    // The same check runs again at 130, so a record that still needs making after the first
    // attempt gets a second one.
    if (trap.condition(110, SampleRecordNeedsMaking))
        trap.step(110, [] { RecordSampleSet(); });
    if (trap.condition(130, SampleRecordNeedsMaking))
        trap.step(130, [] { RecordSampleSet(); });

    trap.step(132, [&] { ListView1->addColumn(); });
    trap.step(134, [&] { ListView1->setColumnWidthTwips(7000); });

    trap.step(136, [&] {
        Text1->setText(Settings::read(Settings::Key::OutputFolder, DesktopFolderPath));
    });

    // Any other stored value leaves the design's default, Option1, chosen.
    if (trap.condition(138, [] { return storedOption() == 1; })) {
        trap.step(140, [&] { selectOption(Option1); });
    } else if (trap.condition(142, [] { return storedOption() == 2; })) {
        trap.step(144, [&] { selectOption(Option2); });
    }

    // The enabled state of the x box follows whichever option ended up checked after the restore.
    if (trap.condition(146, [&] { return Option1->isChecked(); })) {
        trap.step(148, [&] { Text3->setEnabled(false); });
    } else if (trap.condition(150, [&] { return Option2->isChecked(); })) {
        trap.step(152, [&] { Text3->setEnabled(true); });
    }

    trap.step(154, [&] { Text3->setText(Settings::read(Settings::Key::XText)); });

    trap.step(156, [&] {
        setOptionState(Option3,
                       Settings::strictBoolean(Settings::read(Settings::Key::SaveToOutputFolder)));
    });
    trap.step(158, [&] {
        setOptionState(Option4,
                       Settings::strictBoolean(Settings::read(Settings::Key::SaveBesideInput)));
    });

    // The folder box and its button are usable only while "Save results to this folder" is chosen.
    if (trap.condition(160, [&] { return Option3->isChecked(); }))
        trap.step(162, [&] { Frame2->setEnabled(true); });
    else
        trap.step(164, [&] { Frame2->setEnabled(false); });
}
