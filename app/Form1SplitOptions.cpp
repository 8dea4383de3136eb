#include "Form1.h"
#include "base/NumberText.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "split/OptionTexts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

void Form1::selectOption(QRadioButton* option) {
    // Selecting in code runs the button's handler only when it changes the choice: run for the
    // already chosen Option3, the handler would store "Option4" = "False" before start-up reads it.
    if (option->isChecked())
        return;
    option->setChecked(true);
    if (option == Option1)
        Option1_Click();
    else if (option == Option2)
        Option2_Click();
    else if (option == Option3)
        Option3_Click();
    else if (option == Option4)
        Option4_Click();
}

void Form1::setOptionState(QRadioButton* option, bool selected) {
    if (selected) {
        selectOption(option);
        return;
    }
    // An exclusive group refuses to clear its chosen button; a stored pair of "False" values
    // leaves neither output chosen, so the group lets go for a moment.
    QButtonGroup* group = option->group();
    if (group)
        group->setExclusive(false);
    option->setChecked(false);
    if (group)
        group->setExclusive(true);
}

void Form1::Option1_Click() {
    storeSplitFrequency(QStringLiteral("1"));
}
void Form1::Option2_Click() {
    storeSplitFrequency(QStringLiteral("2"));
}

void Form1::storeSplitFrequency(const QString& option) {
    Settings::write(Settings::Key::SplitFrequency, option);
    if (Option1->isChecked())
        Text3->setEnabled(false);
    else if (Option2->isChecked())
        Text3->setEnabled(true);
}

void Form1::Option3_Click() {
    storeOutputChoice();
}
void Form1::Option4_Click() {
    storeOutputChoice();
}

void Form1::storeOutputChoice() {
    Settings::write(Settings::Key::SaveToOutputFolder, Settings::booleanText(Option3->isChecked()));
    Settings::write(Settings::Key::SaveBesideInput, Settings::booleanText(Option4->isChecked()));
    Frame2->setEnabled(Option3->isChecked());
}

void Form1::Text3_Change() {
    Settings::write(Settings::Key::XText, Text3->text());
}

void Form1::Text3_LostFocus() {
    // Only a warning: the text stays, in the box and in the store; the run converts it later.
    if (ReadsAsNumber(Text3->text()))
        return;
    Dialogs::message(this, OptionTexts::NotNumeric);
    Text3->setFocus(Qt::OtherFocusReason);
}

void Form1::PushButton3_Click() {
    ErrorTrap trap(this, Form1Location("PushButton3_Click"));
    trap.step(100, [&] { Dialogs::message(this, OptionTexts::TagHelp); });
}

void Form1::PushButton4_Click() {
    ErrorTrap trap(this, Form1Location("PushButton4_Click"));
    trap.step(100, [&] { Dialogs::message(this, OptionTexts::XHelp); });
}
