#include "InputList.h"

#include "platform/BusyPointer.h"

#include <QHeaderView>

InputList::InputList(QWidget* form) : QTreeWidget(form), form_(form) {
    setObjectName(QStringLiteral("ListView1"));
    setRootIsDecorated(false);
    setColumnCount(0);
}

void InputList::AddInputFile(const QString& path) {
    auto* entry = new QTreeWidgetItem(this);
    entry->setText(0, path);
}

bool InputList::ContainsInputFile(const QString& path) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->text(0) == path)
            return true;
    }
    return false;
}

int InputList::entryCount() const { return topLevelItemCount(); }

QString InputList::entryText(int k) const { return topLevelItem(k - 1)->text(0); }

void InputList::addColumn() {
    setColumnCount(1);
    setHeaderLabels({QStringLiteral(" YAML File(s)")});
}

void InputList::setColumnWidthTwips(int twips) { setColumnWidth(0, twips / 15); }

void InputList::clearEntries() {
    if (!IsBusy(form_))
        clear();
}
