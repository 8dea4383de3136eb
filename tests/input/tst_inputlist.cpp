/*
 * Drives an InputList inside a shown 400x200 form with simulated mouse, key, context-menu, help
 * and drag-and-drop events, then checks the resulting entry order, selection, pointer shape,
 * scroll position, tooltips and change counter. init builds a fresh form and list before every
 * slot, and cleanup destroys them after it, so no slot inherits another's entries, busy state or
 * cursor. The private helpers turn 0-based row indexes into viewport points and send every press,
 * move and release to the viewport, where an item view takes its mouse input. Data-driven slots
 * pair a _data table with a test that fetches its columns.
 */
#include "TestEnvironment.h"
#include "input/InputList.h"
#include "platform/BusyPointer.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

class TestInputList : public QObject {
    Q_OBJECT

private:
    // Owns the top-level window, and the list is parented to it, so resetting form_ also deletes
    // the list; list_ is only a borrowed pointer to that child.
    std::unique_ptr<QWidget> form_;
    InputList* list_ = nullptr;

    // Adds paths numbered from 1 with two-digit zero padding: fill(3) adds /data/file01.yml,
    // /data/file02.yml and /data/file03.yml. autoScroll rebuilds the same text to identify the
    // entry it dragged.
    void fill(int count) {
        for (int i = 1; i <= count; ++i)
            list_->AddInputFile(QStringLiteral("/data/file%1.yml").arg(i, 2, 10, QLatin1Char('0')));
    }
    void fill(const QStringList& texts) {
        for (const QString& text : texts)
            list_->AddInputFile(text);
    }
    // entryText is indexed from 1 to entryCount, unlike topLevelItem, which the other helpers
    // index from 0.
    QStringList texts() const {
        QStringList all;
        for (int k = 1; k <= list_->entryCount(); ++k)
            all.append(list_->entryText(k));
        return all;
    }
    QWidget* viewport() const { return list_->viewport(); }
    QPoint rowCenter(int row) const {
        // visualItemRect is in viewport coordinates, so the centre can go straight to the mouse
        // helpers.
        return list_->visualItemRect(list_->topLevelItem(row)).center();
    }
    // True only when the whole row rectangle lies inside the viewport; a row cut off by the edge
    // counts as not visible.
    bool rowFullyVisible(int row) const {
        return viewport()->rect().contains(list_->visualItemRect(list_->topLevelItem(row)));
    }
    // A point 5 pixels under the last row, where no entry is hit while the list is shorter than
    // the viewport; it needs at least one entry to measure from.
    QPoint belowTheEntries() const {
        const QRect last =
            list_->visualItemRect(list_->topLevelItem(list_->topLevelItemCount() - 1));
        return QPoint(last.center().x(), last.bottom() + 5);
    }
    void press(const QPoint& at) { QTest::mousePress(viewport(), Qt::LeftButton, {}, at); }
    void moveTo(const QPoint& at) { QTest::mouseMove(viewport(), at); }
    void release(const QPoint& at) { QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at); }
    // Press and release at the same point with no move between, so no drag gesture can start.
    void click(const QPoint& at) {
        press(at);
        release(at);
    }

private Q_SLOTS:
    void init() {
        form_ = std::make_unique<QWidget>();
        form_->resize(400, 200);
        auto* layout = new QVBoxLayout(form_.get());
        list_ = new InputList(form_.get());
        layout->addWidget(list_);
        list_->addColumn();
        // Points the program folder at the test resources, where dragPointer expects drag.ico;
        // because init runs before every slot, a slot that changes the folder affects only itself.
        SetProgramFolderForTesting(TestEnvironment::sourcePath("resources"));
        form_->show();
        // Rows have no geometry until the window is exposed, and rowCenter depends on that
        // geometry.
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() {
        form_.reset();
        list_ = nullptr;
    }

    void oneColumnWithItsHeader() {
        QCOMPARE(list_->columnCount(), 1);
        QCOMPARE(list_->headerItem()->text(0), " YAML File(s)");
        list_->setColumnWidthTwips(7000);
        // The expected width equals 7000 / 15 rounded down.
        QCOMPARE(list_->columnWidth(0), 466);
        QCOMPARE(list_->objectName(), "ListView1");
    }

    // Both copies of a duplicate are kept, and the lookup compares exactly: a different letter
    // case or a trailing space does not match.
    void duplicatesAndExactLookup() {
        fill({"/data/a.yml", "/data/a.yml"});
        QCOMPARE(list_->entryCount(), 2);
        QVERIFY(list_->ContainsInputFile("/data/a.yml"));
        QVERIFY(!list_->ContainsInputFile("/data/A.yml"));
        QVERIFY(!list_->ContainsInputFile("/data/a.yml "));
    }

    // Each row crossed moves "a" down by one place, so three rows take it from index 0 to index 3,
    // and it is still the selected entry afterwards.
    void dragDownOverThreeRowsMovesThreePlaces() {
        fill({"a", "b", "c", "d", "e"});
        press(rowCenter(0));
        for (int row = 1; row <= 3; ++row)
            moveTo(rowCenter(row));
        release(rowCenter(3));
        QCOMPARE(texts(), QStringList({"b", "c", "d", "a", "e"}));
        QCOMPARE(list_->selectedItems().value(0), list_->topLevelItem(3));
    }

    // "e" passes d, c and b on the way up and ends at index 1.
    void dragUpMovesUp() {
        fill({"a", "b", "c", "d", "e"});
        press(rowCenter(4));
        for (int row = 3; row >= 1; --row)
            moveTo(rowCenter(row));
        release(rowCenter(1));
        QCOMPARE(texts(), QStringList({"a", "e", "b", "c", "d"}));
    }

    // After the click has ended, moves without a held button must not reorder anything.
    void movingWithoutPressingMovesNothing() {
        fill({"a", "b", "c"});
        click(rowCenter(0));
        moveTo(rowCenter(1));
        moveTo(rowCenter(2));
        QCOMPARE(texts(), QStringList({"a", "b", "c"}));
    }

    void equalTextsAreNeverSwapped() {
        fill({"same", "same", "other"});
        press(rowCenter(0));
        moveTo(rowCenter(1));
        release(rowCenter(1));
        QCOMPARE(texts(), QStringList({"same", "same", "other"}));
    }

    // The entry clicked last stays the moving entry after the release.
    void movingEntrySurvivesTheRelease() {
        // The press below the entries hits no row, yet moving onto row 1 still swaps a and b, so
        // the entry from the earlier click is the one that moves.
        fill({"a", "b", "c"});
        click(rowCenter(0));
        press(belowTheEntries());
        moveTo(rowCenter(1));
        release(rowCenter(1));
        QCOMPARE(texts(), QStringList({"b", "a", "c"}));
    }

    void vanishedMovingEntryIsForgotten_data() {
        QTest::addColumn<bool>("cleared");
        QTest::newRow("removed by double-click") << false;
        QTest::newRow("list cleared") << true;
    }
    // Both ways remove "a"; the later press below the entries and the sweep over every row must
    // then move nothing, since the remembered entry no longer exists.
    void vanishedMovingEntryIsForgotten() {
        QFETCH(bool, cleared);
        fill({"a", "b", "c", "d"});
        click(rowCenter(0));
        if (cleared) {
            list_->clearEntries();
            fill({"b", "c", "d"});
        } else {
            QTest::mouseDClick(viewport(), Qt::LeftButton, {}, rowCenter(0));
        }
        QCOMPARE(texts(), QStringList({"b", "c", "d"}));
        press(belowTheEntries());
        for (int row = 0; row < 3; ++row)
            moveTo(rowCenter(row));
        release(rowCenter(2));
        QCOMPARE(texts(), QStringList({"b", "c", "d"}));
    }

    void dragPointer_data() {
        QTest::addColumn<bool>("imagePresent");
        QTest::newRow("drag.ico present") << true;
        QTest::newRow("drag.ico missing") << false;
    }
    void dragPointer() {
        QFETCH(bool, imagePresent);
        // Declared outside the branch so the empty folder lasts for the whole drag; it is deleted
        // when the slot returns.
        QTemporaryDir empty;
        if (!imagePresent)
            SetProgramFolderForTesting(empty.path());
        fill({"a", "b", "c"});
        press(rowCenter(0));
        // While the button is held, the drag image is used when found and the plain arrow is used
        // otherwise; the reordering is the same in both cases.
        QCOMPARE(list_->cursor().shape(), imagePresent ? Qt::BitmapCursor : Qt::ArrowCursor);
        moveTo(rowCenter(1));
        moveTo(rowCenter(2));
        release(rowCenter(2));
        QCOMPARE(list_->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(texts(), QStringList({"b", "c", "a"}));
    }

    void autoScroll_data() {
        QTest::addColumn<int>("windowTop");
        QTest::addColumn<bool>("downwards");
        QTest::newRow("down, window at the top of the screen") << 0 << true;
        QTest::newRow("down, window low on the screen") << 380 << true;
        QTest::newRow("up, window at the top of the screen") << 0 << false;
        QTest::newRow("up, window low on the screen") << 380 << false;
    }
    // The list scrolls only when the pointer is within one row of its top or bottom edge,
    // wherever the window stands on the screen.
    void autoScroll() {
        QFETCH(int, windowTop);
        QFETCH(bool, downwards);
        form_->move(0, windowTop);
        fill(40);
        QScrollBar* bar = list_->verticalScrollBar();
        // For the upward case the list starts at the bottom; processEvents lets that scroll settle
        // before start is read.
        if (!downwards) {
            list_->scrollToBottom();
            QCoreApplication::processEvents();
        }
        const int start = bar->value();
        const int rowHeight = list_->visualItemRect(list_->topLevelItem(0)).height();
        const int height = viewport()->height();
        // More than four rows must fit, so there are rows to cross before the edge zone of one row
        // height is reached.
        QVERIFY(rowHeight > 0 && height > 4 * rowHeight);

        // The rows fully in view, from the one to press on towards the edge.
        QList<int> rows;
        for (int row = 0; row < list_->topLevelItemCount(); ++row) {
            if (rowFullyVisible(row))
                rows.append(row);
        }
        if (!downwards)
            std::reverse(rows.begin(), rows.end());
        // Downward, a row is near the edge when its centre lies within one row height of the
        // viewport's bottom; upward, within one row height of its top. With a viewport 180 high
        // and rows 20 high, the first downward edge row is the one centred at y >= 160.
        const auto nearEdge = [&](int row) {
            const int y = rowCenter(row).y();
            return downwards ? y >= height - rowHeight : y < rowHeight;
        };

        press(rowCenter(rows.first()));
        int edgeRow = -1;
        // Moves stop just before the edge row, and every earlier move must leave the scroll bar
        // where it started.
        for (int row : rows.mid(1)) {
            if (nearEdge(row)) {
                edgeRow = row;
                break;
            }
            moveTo(rowCenter(row));
            QCOMPARE(bar->value(), start);
        }
        // At least one fully visible row must lie in the edge zone, or the sweep never reached it.
        QVERIFY(edgeRow >= 0);
        moveTo(rowCenter(edgeRow));
        release(rowCenter(edgeRow));
        const int neighbour = downwards ? edgeRow + 1 : edgeRow - 1;
        // Moving onto the edge row must scroll the list and bring the next row beyond it fully
        // into view.
        QVERIFY(bar->value() != start);
        QVERIFY(rowFullyVisible(neighbour));
        // The pressed entry now sits at edgeRow; its text is rebuilt from rows.first() + 1 because
        // fill numbers from 1, so a press on row 0 gives /data/file01.yml.
        QCOMPARE(list_->topLevelItem(edgeRow)->text(0),
                 QStringLiteral("/data/file%1.yml").arg(rows.first() + 1, 2, 10, QLatin1Char('0')));
    }

    void firstAndLastEntriesDoNotScrollBeyond() {
        fill({"a", "b"});
        press(rowCenter(1));
        moveTo(rowCenter(0));
        release(rowCenter(0));
        QCOMPARE(texts(), QStringList({"b", "a"}));
        // Two rows cannot fill the viewport, so swapping them must leave the scroll bar at 0.
        QCOMPARE(list_->verticalScrollBar()->value(), 0);
    }

    void movingRestoresTheWindowPointerUnlessBusy_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("kept");
        // The shape is stored as an int because the column is declared as int; the test casts it
        // back with Qt::CursorShape.
        QTest::newRow("hand") << int(Qt::PointingHandCursor) << false;
        QTest::newRow("busy") << int(Qt::WaitCursor) << true;
    }
    void movingRestoresTheWindowPointerUnlessBusy() {
        QFETCH(int, shape);
        QFETCH(bool, kept);
        fill({"a"});
        form_->setCursor(Qt::CursorShape(shape));
        moveTo(rowCenter(0));
        // A move over an entry with no button held resets the form's pointer to the arrow, except
        // when the pointer is the wait cursor, which is also the only row where IsBusy must report
        // true.
        QCOMPARE(form_->cursor().shape(), kept ? Qt::CursorShape(shape) : Qt::ArrowCursor);
        QCOMPARE(IsBusy(form_.get()), kept);
    }

    void doubleClickRemovesTheEntry() {
        fill({"a", "b", "c"});
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, rowCenter(1));
        QCOMPARE(texts(), QStringList({"a", "c"}));
    }

    void doubleClickWithoutSelectionOrEntries() {
        // On an empty list the double-click hits nothing and must not fail.
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(list_->entryCount(), 0);
        fill({"a", "b"});
        list_->clearSelection();
        // Called directly with nothing selected, the handler removes nothing, so removal depends
        // on a selected entry.
        list_->ListView1_DblClick();
        QCOMPARE(texts(), QStringList({"a", "b"}));
    }

    void removalAndClearingRefusedWhileBusy() {
        fill({"a", "b", "c"});
        // While the busy pointer is set, both a double-click and clearEntries leave all three
        // entries in place.
        SetBusyPointer(form_.get(), true);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, rowCenter(1));
        QCOMPARE(texts(), QStringList({"a", "b", "c"}));
        list_->clearEntries();
        QCOMPARE(texts(), QStringList({"a", "b", "c"}));

        SetBusyPointer(form_.get(), false);
        list_->clearEntries();
        QCOMPARE(list_->entryCount(), 0);
    }

    // A run reads a long list again only when its count of changes moved: every way the entries
    // change moves it, and looking at the list does not.
    void everyChangeOfTheEntriesIsCounted() {
        std::uint64_t last = list_->changes();
        // Compares with the value seen at the previous call and then stores the new one, so each
        // call reports only the changes made since that call.
        const auto changedSinceLast = [&] {
            const bool changed = list_->changes() != last;
            last = list_->changes();
            return changed;
        };
        fill({"a", "b", "c"});
        QVERIFY(changedSinceLast());
        list_->AddInputFiles({"d", "e"});
        QVERIFY(changedSinceLast());
        click(rowCenter(0));
        // Reading every entry back, like the selection click before it, must not move the counter.
        QCOMPARE(texts().size(), 5);
        QVERIFY(!changedSinceLast());
        press(rowCenter(0));
        moveTo(rowCenter(1));
        release(rowCenter(1));
        QCOMPARE(texts(), QStringList({"b", "a", "c", "d", "e"}));
        QVERIFY(changedSinceLast());
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, rowCenter(4));
        QCOMPARE(texts().size(), 4);
        QVERIFY(changedSinceLast());
        list_->clearEntries();
        QVERIFY(changedSinceLast());
    }

    // Delete removes the selected entry, as a double-click does, and is refused while the window
    // is busy.
    void deleteKeyRemovesTheSelectedEntry() {
        fill({"a", "b", "c"});
        click(rowCenter(1));
        // keyClick is sent to the list, which must have focus for the key to act there.
        list_->setFocus();
        SetBusyPointer(form_.get(), true);
        QTest::keyClick(list_, Qt::Key_Delete);
        QCOMPARE(texts(), QStringList({"a", "b", "c"}));
        SetBusyPointer(form_.get(), false);
        QTest::keyClick(list_, Qt::Key_Delete);
        QCOMPARE(texts(), QStringList({"a", "c"}));

        list_->clearSelection();
        QTest::keyClick(list_, Qt::Key_Delete);
        QCOMPARE(texts(), QStringList({"a", "c"}));
    }

    // A right-click on an entry opens a menu whose "Remove" removes that entry, unless the window
    // is busy, when "Remove" is disabled. The press that opened the menu ends no drag gesture of
    // its own, since the menu takes the release: moving over the list afterwards swaps nothing.
    void removeFromTheEntryMenu_data() {
        QTest::addColumn<bool>("busy");
        QTest::newRow("at rest") << false;
        QTest::newRow("busy") << true;
    }
    void removeFromTheEntryMenu() {
        QFETCH(bool, busy);
        fill({"a", "b", "c"});
        SetBusyPointer(form_.get(), busy);
        QStringList offered;
        bool removeEnabled = !busy;
        // The zero-delay timer fires once events are processed, which here happens while the menu
        // is open; it records each action's text, triggers Remove if it is offered, and then
        // closes the menu.
        QTimer::singleShot(0, list_, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions()) {
                offered.append(action->text());
                if (action->text() == "Remove") {
                    removeEnabled = action->isEnabled();
                    action->trigger();
                }
            }
            menu->close();
        });
        // The desktop sends the menu request with the press, as the offscreen platform does not.
        QTest::mousePress(viewport(), Qt::RightButton, {}, rowCenter(1));
        // The request uses the same point as the press, in both local and global coordinates, so
        // the menu refers to row 1.
        QContextMenuEvent request(QContextMenuEvent::Mouse, rowCenter(1),
                                  viewport()->mapToGlobal(rowCenter(1)));
        QApplication::sendEvent(viewport(), &request);
        QCOMPARE(offered, QStringList{"Remove"});
        QCOMPARE(removeEnabled, !busy);
        // The moves and the right-button release that follow the closed menu must not swap
        // entries; the expected texts reflect only what Remove did.
        moveTo(rowCenter(0));
        moveTo(rowCenter(2));
        QTest::mouseRelease(viewport(), Qt::RightButton, {}, rowCenter(2));
        QCOMPARE(texts(), busy ? QStringList({"a", "b", "c"}) : QStringList({"a", "c"}));
        SetBusyPointer(form_.get(), false);
    }

    // Long paths are shortened in the middle, so files of one folder look different in the list:
    // their folder's start is shown alike, the ends of their names apart.
    void longPathsKeepTheirFileNameInSight() {
        // Widens the form so the viewport becomes wider than the fixed column, as the check below
        // requires.
        form_->resize(640, 200);
        const QString folder = "/home/someone/Documents/Projects/Customers/2026/December/Regional "
                               "Offices/North and South/Samples/";
        fill({folder + "contacts-north.yml", folder + "contacts-south.yml"});
        // As in the window: the column keeps its width, narrower than the list here.
        list_->header()->setStretchLastSection(false);
        list_->setColumnWidthTwips(7000);
        // The resize is applied asynchronously, so the check is retried until the layout catches
        // up.
        QTRY_VERIFY(viewport()->width() > list_->columnWidth(0));
        // The full path must be wider than the column, or no shortening would happen.
        QVERIFY(list_->fontMetrics().horizontalAdvance(texts()[0]) > list_->columnWidth(0));
        list_->clearSelection();
        // With no selection and no current item, neither row is highlighted or outlined, so the
        // pixel comparisons see text only.
        list_->selectionModel()->clearCurrentIndex();

        const QImage view = viewport()->grab().toImage();
        const QRect first = list_->visualItemRect(list_->topLevelItem(0));
        const QRect second = list_->visualItemRect(list_->topLevelItem(1));
        // If the row is 466 wide, quarter is 116, and the compared strips start 0 and 348 pixels
        // into each row: the left strips must match and the right strips must differ.
        const int quarter = first.width() / 4;
        const auto part = [&](const QRect& row, int left) {
            return view.copy(QRect(row.left() + left, row.top(), quarter, row.height()));
        };
        QCOMPARE(part(first, 0), part(second, 0));
        QVERIFY(part(first, 3 * quarter) != part(second, 3 * quarter));
        // Only the drawing is shortened; the stored entry keeps the whole path.
        QCOMPARE(texts()[1], folder + "contacts-south.yml");
    }

    // Each entry's tooltip shows its whole path with the list's hint after it, and follows the
    // entry when the drag gesture moves it. Below the entries the list's own hint shows.
    void entryTooltipShowsTheWholePath() {
        fill({"/data/first.yml", "/data/second.yml"});
        // An entry's tooltip is its path, a newline, then InputList::Hint.
        QCOMPARE(list_->topLevelItem(1)->toolTip(0), "/data/second.yml\n" + InputList::Hint);
        press(rowCenter(0));
        moveTo(rowCenter(1));
        release(rowCenter(1));
        QCOMPARE(texts(), QStringList({"/data/second.yml", "/data/first.yml"}));
        QCOMPARE(list_->topLevelItem(1)->toolTip(0), "/data/first.yml\n" + InputList::Hint);

        QHelpEvent overEntry(QEvent::ToolTip, rowCenter(1), viewport()->mapToGlobal(rowCenter(1)));
        QApplication::sendEvent(viewport(), &overEntry);
        // The tooltip appears asynchronously, so the check is retried until it shows.
        QTRY_COMPARE(QToolTip::text(), "/data/first.yml\n" + InputList::Hint);
        QToolTip::hideText();
        QHelpEvent belowEntries(QEvent::ToolTip, belowTheEntries(),
                                viewport()->mapToGlobal(belowTheEntries()));
        QApplication::sendEvent(viewport(), &belowEntries);
        QTRY_COMPARE(QToolTip::text(), InputList::Hint);
        QToolTip::hideText();
        QCOMPARE(list_->toolTip(), InputList::Hint);
        QCOMPARE(list_->accessibleDescription(), InputList::Hint);
    }

    void dragOver_data() {
        QTest::addColumn<bool>("withFiles");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("text only") << false << false;
        QTest::newRow("a file list") << true << true;
    }
    void dragOver() {
        QFETCH(bool, withFiles);
        QFETCH(bool, accepted);
        QMimeData data;
        data.setText("/data/a.yml");
        if (withFiles)
            data.setUrls({QUrl::fromLocalFile("/data/a.yml")});
        const QPoint at(20, 20);
        // Only an enter that carries URLs is accepted; plain text alone is refused.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);

        // Moves reach only the widget that accepted the enter, so the handler is called here.
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        list_->ListView1_DragOver(&move);
        QCOMPARE(move.isAccepted(), accepted);
        // An accepted move takes the proposed action, and a refused one gets IgnoreAction.
        QCOMPARE(move.dropAction(), accepted ? move.proposedAction() : Qt::IgnoreAction);
        if (accepted) {
            QDragLeaveEvent leave;
            // An accepted enter is followed by a leave, as happens when a real drag passes on.
            QApplication::sendEvent(viewport(), &leave);
        }
    }

    void dropWithoutFilesAddsNothing() {
        QMimeData data;
        // The only URL is a web address rather than a local file, so the drop must be refused and
        // nothing added.
        data.setUrls({QUrl("https://example.org/a.yml")});
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
        list_->ListView1_DragDrop(&drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(list_->entryCount(), 0);
    }
};

QTEST_MAIN(TestInputList)
#include "tst_inputlist.moc"
