#include "Form1.h"
#include "SampleFiles.h"
#include "input/AddingFiles.h"
#include "input/InputList.h"
#include "platform/ErrorTrap.h"

#include <QLineEdit>

// "Load Sample/Example Files": the samples go into the list and their tag into the tag box.
void Form1::PushButton1_Click() {
    ErrorTrap trap(this, Form1Location("PushButton1_Click"));
    trap.step(100, [&] { LoadSampleFiles(this, *ListView1); });
    trap.step(102, [&] { Text2->setText(QStringLiteral("firstName")); });
}

void Form1::PushButton7_Click() {
    AddFilesThroughDialog(this, *ListView1);
}

void Form1::PushButton8_Click() {
    AddFolderTree(this, *ListView1);
}

void Form1::addStartUpFiles(const QList<QUrl>& files) {
    AddDroppedFiles(this, *ListView1, files);
}

// "Clear List" does nothing while a run or a folder add shows the busy pointer.
void Form1::PushButton9_Click() {
    ErrorTrap trap(this, Form1Location("PushButton9_Click"));
    trap.step(100, [&] { ListView1->clearEntries(); });
}
