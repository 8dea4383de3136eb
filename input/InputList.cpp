#include "InputList.h"

#include "AddingFiles.h"
#include "platform/BusyPointer.h"
#include "platform/ProgramFolder.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

namespace {

// One entry: its text is the file's full path. Its tooltip shows that path whole, whatever the list
// shows of it, with the list's hint after it; made from the text when asked, it follows the text
// through the drag gesture's swaps.
class InputEntry : public QTreeWidgetItem {
public:
    explicit InputEntry(const QString& path) : QTreeWidgetItem(QStringList{path}) {}

    QVariant data(int column, int role) const override {
        if (role == Qt::ToolTipRole && column == 0)
            return text(0) + QLatin1Char('\n') + InputList::Hint;
        return QTreeWidgetItem::data(column, role);
    }
};

} // namespace

const QString InputList::Hint =
    QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right "
                   "and out of window to reveal full names.");

InputList::InputList(QWidget* form) : QTreeWidget(form), form_(form) {
    setObjectName(QStringLiteral("ListView1"));
    setRootIsDecorated(false);
    setColumnCount(0);
    setToolTip(Hint);
    setAccessibleDescription(Hint);
    // Files of one folder differ at the end of their paths.
    setTextElideMode(Qt::ElideMiddle);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Pressing on an entry and moving reorders the list; it never drags the entry out of it.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The gesture scrolls by its own rule.
    setAutoScroll(false);
    // The pointer of the window is reset on every move over the list, not only while pressed.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    QAbstractItemModel* entries = model();
    const auto changed = [this] { ++changes_; };
    connect(entries, &QAbstractItemModel::rowsInserted, this, changed);
    connect(entries, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(entries, &QAbstractItemModel::rowsMoved, this, changed);
    connect(entries, &QAbstractItemModel::dataChanged, this, changed);
    connect(entries, &QAbstractItemModel::layoutChanged, this, changed);
    connect(entries, &QAbstractItemModel::modelReset, this, changed);
}

void InputList::AddInputFile(const QString& path) {
    addTopLevelItem(new InputEntry(path));
}

void InputList::AddInputFiles(const QStringList& paths) {
    QList<QTreeWidgetItem*> entries;
    entries.reserve(paths.size());
    for (const QString& path : paths)
        entries.append(new InputEntry(path));
    addTopLevelItems(entries);
}

bool InputList::ContainsInputFile(const QString& path) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->text(0) == path)
            return true;
    }
    return false;
}

int InputList::entryCount() const {
    return topLevelItemCount();
}

QString InputList::entryText(int k) const {
    return topLevelItem(k - 1)->text(0);
}

void InputList::addColumn() {
    setColumnCount(1);
    setHeaderLabels({QStringLiteral(" YAML File(s)")});
}

void InputList::setColumnWidthTwips(int twips) {
    setColumnWidth(0, twips / 15);
}

void InputList::clearEntries() {
    if (!IsBusy(form_))
        clear();
}

void InputList::ListView1_MouseDown() {
    dragging_ = true;
}

void InputList::ListView1_ItemClick(QTreeWidgetItem* entry) {
    // Without the image the normal pointer stays; the gesture works all the same.
    const QPixmap image(BesideProgram(QStringLiteral("drag.ico")));
    if (!image.isNull())
        setCursor(QCursor(image));
    setDragEnabled(false);
    moving_ = QPersistentModelIndex(indexFromItem(entry));
}

void InputList::ListView1_MouseMove(const QPoint& position) {
    if (!IsBusy(form_))
        form_->unsetCursor();
    if (!dragging_)
        return;

    QTreeWidgetItem* hovered = itemAt(position);
    QTreeWidgetItem* moving = moving_.isValid() ? itemFromIndex(moving_) : nullptr;
    if (hovered == nullptr || moving == nullptr)
        return;
    // After a swap the moving entry is the hovered one, which stops repeated swapping on a row.
    if (hovered->text(0) == moving->text(0))
        return;

    const QString movingText = moving->text(0);
    moving->setText(0, hovered->text(0));
    hovered->setText(0, movingText);
    setCurrentItem(hovered);
    moving_ = QPersistentModelIndex(indexFromItem(hovered));

    // Near the top or bottom edge the neighbour comes into view, so the entry can be carried
    // beyond what the list shows.
    const int hoveredRow = indexOfTopLevelItem(hovered);
    const int rowHeight = visualItemRect(hovered).height();
    if (position.y() < rowHeight && hoveredRow >= 1)
        scrollToItem(topLevelItem(hoveredRow - 1));
    else if (position.y() >= viewport()->height() - rowHeight && hoveredRow + 1 < entryCount())
        scrollToItem(topLevelItem(hoveredRow + 1));
}

void InputList::ListView1_MouseUp() {
    dragging_ = false;
    setCursor(Qt::ArrowCursor);
}

void InputList::ListView1_DblClick() {
    removeSelectedEntry();
}

void InputList::removeSelectedEntry() {
    if (IsBusy(form_) || entryCount() == 0)
        return;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty())
        delete takeTopLevelItem(indexOfTopLevelItem(selected.first()));
}

QList<QUrl> InputList::DroppedFiles(const QMimeData* data) {
    QList<QUrl> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

void InputList::ListView1_DragOver(QDragMoveEvent* event) {
    if (DroppedFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void InputList::ListView1_DragDrop(QDropEvent* event) {
    const QList<QUrl> files = DroppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    AddDroppedFiles(form_, *this, files);
}

void InputList::mousePressEvent(QMouseEvent* event) {
    ListView1_MouseDown();
    QTreeWidget::mousePressEvent(event);
    if (QTreeWidgetItem* entry = itemAt(event->position().toPoint()))
        ListView1_ItemClick(entry);
}

void InputList::mouseMoveEvent(QMouseEvent* event) {
    // While the gesture runs the list's own press-and-move selection would fight it.
    if (!dragging_)
        QTreeWidget::mouseMoveEvent(event);
    ListView1_MouseMove(event->position().toPoint());
}

void InputList::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    ListView1_MouseUp();
}

void InputList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    ListView1_DblClick();
}

void InputList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        removeSelectedEntry();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void InputList::contextMenuEvent(QContextMenuEvent* event) {
    // The menu takes the release of the press that opened it, which would otherwise leave the drag
    // gesture running: the next move over the list, no button held, would swap entries.
    ListView1_MouseUp();
    QMenu menu(this);
    QAction* remove = menu.addAction(QStringLiteral("Remove"));
    remove->setEnabled(!IsBusy(form_) && !selectedItems().isEmpty());
    connect(remove, &QAction::triggered, this, &InputList::removeSelectedEntry);
    QPoint at = event->globalPos();
    // From the keyboard the menu opens at the selected entry, or at the list's corner.
    if (event->reason() != QContextMenuEvent::Mouse) {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        const QRect entry = selected.isEmpty() ? QRect() : visualItemRect(selected.first());
        at = viewport()->mapToGlobal(entry.isValid() ? entry.bottomLeft() : QPoint(0, 0));
    }
    menu.exec(at);
}

void InputList::dragEnterEvent(QDragEnterEvent* event) {
    ListView1_DragOver(event);
}

void InputList::dragMoveEvent(QDragMoveEvent* event) {
    ListView1_DragOver(event);
}

void InputList::dropEvent(QDropEvent* event) {
    ListView1_DragDrop(event);
}
