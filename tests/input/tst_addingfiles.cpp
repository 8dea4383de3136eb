// Adding files on the real window: the two adding buttons clicked, the dialogs answered through
// the dialog layer, drops sent to the list, on real temporary folder trees.

#include "TestFiles.h"
#include "TreeFixture.h"
#include "WindowFixture.h"
#include "app/Form1.h"
#include "input/InputList.h"
#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <memory>
#include <sys/stat.h>

namespace {

namespace Key = Settings::Key;

// Drops files as the desktop does: the drag enters the list, then drops on it.
void dropOn(InputList& list, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint at = list.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &drop);
    QVERIFY(drop.isAccepted());
}

const QString TooManyFiles = QStringLiteral(
    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");

} // namespace

class TestAddingFiles : public QObject, private WindowFixture {
    Q_OBJECT

private:
    std::unique_ptr<Form1> form_;

    QString root() const { return workFolder(); }
    InputList& list() const { return *form_->ListView1; }

    // A tree for the folder button: yml files at three levels besides files it must leave out.
    void makeMixedTree() {
        QVERIFY(MakeTree(root(), {"A/a.yml", "A/~lock.yml", "A/.hidden.yml", "A/.ro.yml",
                                  "A/notes.txt", "A/B/b.yml", "A/B/D/d.yml", "A/C/c.YML",
                                  "A/tab\tname/t.yml", "A/tab\tname/deeper/t.yml"}));
        QVERIFY(QFile::setPermissions(root() + "/A/.ro.yml",
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }

private Q_SLOTS:
    void initTestCase() { enableTestLayers(); }

    void init() {
        startCase();
        form_ = openWindow();
    }

    void cleanup() {
        form_.reset();
        endCase();
    }

    void fileDialog_data() {
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cancelled") << QStringList() << QStringList();
        // One path is taken exactly as the dialog returned it.
        QTest::newRow("one file") << QStringList{"/data//one.yml"} << QStringList{"/data//one.yml"};
        QTest::newRow("three in the root") << QStringList{"/a.yml", "/b.yml", "/c.yml"}
                                           << QStringList{"/a.yml", "/b.yml", "/c.yml"};
        QTest::newRow("the dialog's order") << QStringList{"/data/c.yml", "/data/a.yml"}
                                            << QStringList{"/data/c.yml", "/data/a.yml"};
        // Names typed into the dialog may come from other folders.
        QTest::newRow("several folders")
            << QStringList{"/data/x/a.yml", "/data/y/b.yml", "/data/c.yml"}
            << QStringList{"/data/x/a.yml", "/data/y/b.yml", "/data/c.yml"};
    }
    void fileDialog() {
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, expected);
        list().AddInputFile("/before.yml");
        DialogsForTesting::chooseNextFiles(chosen);
        QTest::mouseClick(form_->PushButton7, Qt::LeftButton);

        QCOMPARE(entryTexts(list()), QStringList{"/before.yml"} + expected);
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::OpenFiles);
        QCOMPARE(shown[0].text, "Add File(s) - Hold Ctrl to select multiple files");
        QCOMPARE(shown[0].detail, "YAML Files (*.yml)");
    }

    void tooManyFilesAddsNone() {
        QStringList chosen;
        for (int i = 0; i < 300; ++i)
            chosen.append(QStringLiteral("/data/%1-%2.yml").arg(QString(100, u'n')).arg(i));
        DialogsForTesting::chooseNextFiles(chosen);
        QTest::mouseClick(form_->PushButton7, Qt::LeftButton);

        QCOMPARE(list().entryCount(), 0);
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, Shown::Message);
        QCOMPARE(shown[1].text, TooManyFiles);
        QCOMPARE(shown[1].icon, Dialogs::Icon::None);
        QCOMPARE(shown[1].title, QGuiApplication::applicationDisplayName());
    }

    // Level by level, "~" files and hidden archive files left out, a read-only hidden file kept,
    // a folder with a control character in its name left out with its subtree.
    void folderButtonAddsTheYmlFilesOfTheTree() {
        makeMixedTree();
        TestStore::setValue(Key::LastFolderAdded, "/previous");
        list().AddInputFile("/before.yml");
        // Runs while the scan yields: the window is busy, and "Clear List" is refused.
        bool busyDuringScan = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                busyDuringScan = IsBusy(form_.get());
                QTest::mouseClick(form_->PushButton9, Qt::LeftButton);
            },
            Qt::QueuedConnection);
        DialogsForTesting::chooseNextFolder(root() + "/A");
        QTest::mouseClick(form_->PushButton8, Qt::LeftButton);

        QCOMPARE(entryTexts(list()),
                 QStringList{"/before.yml"} + Under(root(), {"A/.ro.yml", "A/a.yml", "A/B/b.yml",
                                                             "A/C/c.YML", "A/B/D/d.yml"}));
        QVERIFY(busyDuringScan);
        QVERIFY(!IsBusy(form_.get()));
        QCOMPARE(TestStore::value(Key::LastFolderAdded), root() + "/A");
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::BrowseFolder);
        QCOMPARE(shown[0].text, "Please select folder:");
        QCOMPARE(shown[0].detail, "/previous");
    }

    void folderButtonWithoutYmlFiles() {
        QVERIFY(MakeTree(root(), {"E/notes.txt", "E/F/data.json"}));
        DialogsForTesting::chooseNextFolder(root() + "/E");
        QTest::mouseClick(form_->PushButton8, Qt::LeftButton);
        QCOMPARE(list().entryCount(), 0);
        QCOMPARE(TestStore::value(Key::LastFolderAdded), root() + "/E");
        QCOMPARE(DialogsForTesting::takeShown().size(), 1);
    }

    void cancellingThePickerKeepsLastFolder() {
        TestStore::setValue(Key::LastFolderAdded, "/previous");
        DialogsForTesting::chooseNextFolder(QString());
        QTest::mouseClick(form_->PushButton8, Qt::LeftButton);
        QCOMPARE(list().entryCount(), 0);
        QCOMPARE(TestStore::value(Key::LastFolderAdded), "/previous");
        QVERIFY(!IsBusy(form_.get()));
        QCOMPARE(DialogsForTesting::takeShown().size(), 1);
    }

    // Each dropped folder gives every file of its tree once, whatever the extension.
    void dropTwoFolders() {
        QVERIFY(MakeTree(root(), {"P/p.txt", "P/p.yml", "P/~p.yml", "P/.hp.yml", "P/Q/q.dat",
                                  "R/r.md", "R/S/"}));
        dropOn(list(), {root() + "/P", root() + "/R"});
        QCOMPARE(entryTexts(list()), Under(root(), {"P/p.txt", "P/p.yml", "P/Q/q.dat", "R/r.md"}));
    }

    void onlyRegularFilesAreAdded_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("dropped folder") << true;
        QTest::newRow("folder button") << false;
    }
    // A pipe in a folder would block the run that opens it for good: only regular files, and
    // links to them, come from a folder tree.
    void onlyRegularFilesAreAdded() {
        QFETCH(bool, dropped);
        QVERIFY(MakeTree(root(), {"F/a.yml", "F/G/b.yml"}));
        for (const char* pipe : {"/F/pipe.yml", "/F/G/fifo.yml"})
            QCOMPARE(mkfifo(QFile::encodeName(root() + pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(root() + "/F/a.yml", root() + "/F/link-to-a.yml"));
        QVERIFY(QFile::link(root() + "/F/pipe.yml", root() + "/F/link-to-pipe.yml"));
        if (dropped) {
            dropOn(list(), {root() + "/F"});
        } else {
            DialogsForTesting::chooseNextFolder(root() + "/F");
            QTest::mouseClick(form_->PushButton8, Qt::LeftButton);
            QCOMPARE(kindsOf(DialogsForTesting::takeShown()),
                     QList<Shown::Kind>{Shown::BrowseFolder});
        }
        QCOMPARE(entryTexts(list()), Under(root(), {"F/a.yml", "F/link-to-a.yml", "F/G/b.yml"}));
    }

    void dropASingleTextFile() {
        QVERIFY(MakeTree(root(), {"notes.txt"}));
        list().AddInputFile("/before.yml");
        dropOn(list(), {root() + "/notes.txt"});
        QCOMPARE(entryTexts(list()), QStringList({"/before.yml", root() + "/notes.txt"}));
    }

    // A dropped item that has vanished is reported; the drop goes on with the next item.
    void dropWithAVanishedItem() {
        QVERIFY(MakeTree(root(), {"notes.txt"}));
        dropOn(list(), {root() + "/gone.txt", root() + "/notes.txt"});
        QCOMPARE(entryTexts(list()), QStringList{root() + "/notes.txt"});
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Shown::ErrorBox);
        QCOMPARE(shown[0].title, "Application Error");
        QVERIFY2(
            shown[0].text.startsWith("Cannot read the attributes of " + root() + "/gone.txt: "),
            qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(
                     "\r\nin Brantle2021/08/31.Form1.ListView1_OLEDragDrop at line 100\r\r"),
                 qPrintable(shown[0].text));
    }

    // Inputs of one name at three levels write the same piece files: what each piece holds at the
    // end shows which input was split last.
    void splitRunAfterAFolderAddFollowsTheList() {
        QVERIFY(MakeTree(root(), {"A/B/D/", "out/"}));
        QVERIFY(writeFile(root() + "/A/x.yml", "firstName: A1\nfirstName: A2\nfirstName: A3\n"));
        QVERIFY(writeFile(root() + "/A/B/x.yml", "firstName: B1\nfirstName: B2\n"));
        QVERIFY(writeFile(root() + "/A/B/D/x.yml", "firstName: D1\n"));
        DialogsForTesting::chooseNextFolder(root() + "/A");
        QTest::mouseClick(form_->PushButton8, Qt::LeftButton);
        QCOMPARE(entryTexts(list()), Under(root(), {"A/x.yml", "A/B/x.yml", "A/B/D/x.yml"}));

        QTest::keyClicks(form_->Text2, "firstName");
        form_->Text1->setText(root() + "/out/");
        QTest::mouseClick(form_->PushButton10, Qt::LeftButton);

        QVERIFY(readFile(root() + "/out/x_split1.yml").contains("D1"));
        QVERIFY(readFile(root() + "/out/x_split2.yml").contains("B2"));
        QVERIFY(readFile(root() + "/out/x_split3.yml").contains("A3"));
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), (QList<Shown::Kind>{Shown::BrowseFolder, Shown::Message}));
        QCOMPARE(shown[1].text, QStringLiteral("Done"));
    }
};

QTEST_MAIN(TestAddingFiles)
#include "tst_addingfiles.moc"
