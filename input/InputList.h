#pragma once

#include <QTreeWidget>

// ListView1: the ordered list of input files. Each entry holds exactly one text, the file's full
// path, which is also what the list shows; the same path may stand more than once. The split run
// reads the entries from 1 to the count. The list also handles the drag gesture that reorders
// entries, removal by double-click, and drops of files and folders.
class InputList : public QTreeWidget {
    Q_OBJECT
public:
    // form is the main window, whose pointer says whether a long operation is in progress.
    explicit InputList(QWidget* form);

    // Appends one entry; checks nothing.
    void AddInputFile(const QString& path);
    // True when some entry's text equals path exactly (case-sensitive).
    bool ContainsInputFile(const QString& path) const;
    int entryCount() const;
    QString entryText(int k) const; // k from 1 to entryCount()

    // Start-up: the one column " YAML File(s)", 7000 twips wide.
    void addColumn();
    void setColumnWidthTwips(int twips);

    // "Clear List": removes every entry unless the window is busy.
    void clearEntries();

protected:
    QWidget* form_;
};
