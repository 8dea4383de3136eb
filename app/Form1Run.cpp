#include "Form1.h"
#include "input/InputList.h"
#include "platform/ApplicationEnding.h"
#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"
#include "platform/ErrorTrap.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

// "Start Splitting": the shared run does the checks, the loop and the error reports; the window
// answers its questions and shows what it reports. A second click while it runs is refused there,
// and a run abandoned because the window closed returns to an event loop that is already ending.
void Form1::PushButton10_Click() {
    // A run's first yield gives the event loop a turn, whatever the last run did.
    if (!run_.isSplitting()) {
        runYields_ = PacedYields();
        runYields_.setClock(runClock_);
    }
    run_.run();
}

void Form1::setRunClock(PacedYields::ClockReader now) {
    runClock_ = now;
    run_.setClock(now);
}

int Form1::entryCount() const {
    return ListView1->entryCount();
}
QString Form1::entryText(int k) const {
    return ListView1->entryText(k);
}
std::optional<std::uint64_t> Form1::entryChanges() const {
    return ListView1->changes();
}
QString Form1::outputFolderText() const {
    return Text1->text();
}
QString Form1::tagText() const {
    return Text2->text();
}
bool Form1::splitAtEachTag() const {
    return Option1->isChecked();
}
bool Form1::splitEveryXthTag() const {
    return Option2->isChecked();
}
QString Form1::xText() const {
    return Text3->text();
}
bool Form1::saveToOutputFolder() const {
    return Option3->isChecked();
}
bool Form1::saveBesideInput() const {
    return Option4->isChecked();
}

void Form1::setProgress(int percent) {
    ProgressBar1->setValueLater(qBound(0, percent, 100));
}

void Form1::setProgressText(const QString& text) {
    ProgressBar1->setStatus(text);
}

void Form1::setBusy(bool busy) {
    SetBusyPointer(this, busy);
}

void Form1::showMessage(const QString& text) {
    Dialogs::message(this, text);
}

void Form1::reportError(const StepError& error) {
    Dialogs::errorReport(this,
                         {error.description, Form1Location("PushButton10_Click"), error.step});
}

bool Form1::yield() {
    return runYields_.yield();
}

bool Form1::turnDue() {
    return runYields_.turnDue();
}
