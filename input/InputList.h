#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <cstdint>

class QContextMenuEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QUrl;

// ListView1: the ordered list of input files. Each entry holds exactly one text, the file's full
// path, which is also what the list shows; the same path may stand more than once. The split run
// reads the entries from 1 to the count. The list also handles the drag gesture that reorders
// entries, removal by double-click (or the Delete key, or the entry menu), and drops of files and
// folders. Long paths are shortened in the middle, so the file name stays in sight.
class InputList : public QTreeWidget {
    Q_OBJECT
public:
    // form is the main window, whose pointer says whether a long operation is in progress.
    explicit InputList(QWidget* form);

    // Appends one entry; checks nothing.
    void AddInputFile(const QString& path);
    // Appends one entry per path, in order, as one change of the list: the view lays out and
    // repaints once for all of them.
    void AddInputFiles(const QStringList& paths);
    // True when some entry's text equals path exactly (case-sensitive).
    bool ContainsInputFile(const QString& path) const;
    int entryCount() const;
    QString entryText(int k) const; // k from 1 to entryCount()
    // Counts every change of the entries (added, removed, reordered, edited, cleared), so that a
    // reader of many entries can tell whether the list is still as it last read it.
    std::uint64_t changes() const { return changes_; }

    // Start-up: the one column " YAML File(s)", 7000 twips wide.
    void addColumn();
    void setColumnWidthTwips(int twips);

    // "Clear List": removes every entry unless the window is busy.
    void clearEntries();

    // The drag gesture: a press starts it, a click on an entry picks the entry to move, and as
    // the pointer passes other entries the moving entry's text is swapped with theirs, so the
    // entry travels with the pointer. Positions are in the viewport's coordinates.
    void ListView1_MouseDown();
    void ListView1_ItemClick(QTreeWidgetItem* entry);
    void ListView1_MouseMove(const QPoint& position);
    void ListView1_MouseUp();
    // Removes the selected entry unless the window is busy: a double-click, the Delete key and the
    // entry menu's "Remove" all come here.
    void ListView1_DblClick();
    void removeSelectedEntry();
    // Drops: only a list of files is accepted.
    void ListView1_DragOver(QDragMoveEvent* event);
    void ListView1_DragDrop(QDropEvent* event);

    // The local files that dragged data carries, in its order; empty when it carries none.
    static QList<QUrl> DroppedFiles(const QMimeData* data);

    // The list's hint, its tooltip and accessible description; each entry's tooltip is the entry's
    // full path followed by this hint.
    static const QString Hint;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QWidget* form_;

private:
    std::uint64_t changes_ = 0;
    bool dragging_ = false;
    // Becomes invalid by itself when its entry is removed or the list cleared, so the gesture
    // forgets an entry that is no longer there.
    QPersistentModelIndex moving_;
};
