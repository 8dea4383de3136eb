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

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <windows.h>
#endif

namespace {

namespace Key = Settings::Key;

// Drops files as the desktop does: the drag enters the list, then drops on it.
void dropUrls(InputList& list, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = list.viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(list.viewport(), &drop);
    QVERIFY(drop.isAccepted());
}

void dropOn(InputList& list, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    dropUrls(list, urls);
}

#ifdef Q_OS_UNIX
// A dropped file named by the bytes of its path, as the desktop sends a name that is not UTF-8.
QUrl fileUrl(const QString& folder, const QByteArray& name) {
    return QUrl::fromEncoded("file://" +
                             (QFile::encodeName(folder) + '/' + name).toPercentEncoding("/"));
}
#endif

// A folder whose name holds a character no text of a path should show: a tab on Linux; on
// Windows, whose names hold no control character below 32, the delete character.
#ifdef Q_OS_WIN
const QString UnsafeFolder = QStringLiteral("A/del\x7Fname");
#else
const QString UnsafeFolder = QStringLiteral("A/tab\tname");
#endif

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
                                  UnsafeFolder + "/t.yml", UnsafeFolder + "/deeper/t.yml"}));
#ifdef Q_OS_WIN
        // Hidden is an attribute of its own here, whatever the name.
        for (const char* hidden : {"/A/.hidden.yml", "/A/.ro.yml"})
            QVERIFY(SetFileAttributesW(
                reinterpret_cast<LPCWSTR>(ToProgramPath(root() + hidden).utf16()),
                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
#endif
        QVERIFY(QFile::setPermissions(root() + "/A/.ro.yml",
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }

    // Adds the files of a folder tree by dropping the folder or through the folder button.
    void addTree(const QString& folder, bool dropped) {
        if (dropped) {
            dropOn(list(), {folder});
        } else {
            DialogsForTesting::chooseNextFolder(folder);
            QTest::mouseClick(form_->PushButton8, Qt::LeftButton);
        }
    }

private Q_SLOTS:
    void initTestCase() {
        enableTestLayers();
    }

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
        const auto fromRoot = [](const QStringList& paths) {
            QStringList full;
            for (const QString& path : paths)
                full.append(FromRoot(path));
            return full;
        };
        QTest::newRow("one file") << fromRoot({"/data//one.yml"}) << fromRoot({"/data//one.yml"});
        QTest::newRow("three in the root")
            << fromRoot({"/a.yml", "/b.yml", "/c.yml"}) << fromRoot({"/a.yml", "/b.yml", "/c.yml"});
        QTest::newRow("the dialog's order")
            << fromRoot({"/data/c.yml", "/data/a.yml"}) << fromRoot({"/data/c.yml", "/data/a.yml"});
        // Names typed into the dialog may come from other folders.
        QTest::newRow("several folders")
            << fromRoot({"/data/x/a.yml", "/data/y/b.yml", "/data/c.yml"})
            << fromRoot({"/data/x/a.yml", "/data/y/b.yml", "/data/c.yml"});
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
        QCOMPARE(FromProgramText(TestStore::value(Key::LastFolderAdded)), root() + "/A");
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
        QCOMPARE(FromProgramText(TestStore::value(Key::LastFolderAdded)), root() + "/E");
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

#ifdef Q_OS_UNIX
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
        addTree(root() + "/F", dropped);
        QCOMPARE(kindsOf(DialogsForTesting::takeShown()),
                 dropped ? QList<Shown::Kind>() : QList<Shown::Kind>{Shown::BrowseFolder});
        QCOMPARE(entryTexts(list()), Under(root(), {"F/a.yml", "F/link-to-a.yml", "F/G/b.yml"}));
    }

    void undecodableNamesInATree_data() {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<int>("undecodableFiles");
        QTest::newRow("folder button") << false << 1;
        QTest::newRow("dropped folder") << true << 1;
        QTest::newRow("folder button, many names") << false << 12;
    }
    // A name whose bytes are not valid UTF-8 is never added in the form of a look-alike text,
    // which here names another file that exists. Such a file is reported, in one box however many
    // there are; such a folder is passed over with its subtree, like a folder with a control
    // character in its name.
    void undecodableNamesInATree() {
        QFETCH(bool, dropped);
        QFETCH(int, undecodableFiles);
        BytesNamedEntries made;
        QVERIFY(MakeTree(root(), {"F/ok.yml", "F/G/"}));
        const QString folder = root() + "/F";
        QVERIFY(made.make(folder, "a\xEF\xBF\xBD.yml")); // valid UTF-8: the look-alike
        for (int i = 0; i < undecodableFiles; ++i)
            QVERIFY(made.make(folder, "a\xFF" + QByteArray::number(i) + ".yml"));
        QVERIFY(made.make(folder, "~lock\xFF.yml"));
        QVERIFY(made.make(folder + "/G", "g\xFE/"));
        QVERIFY(made.make(folder + "/G", "g\xFE/inner.yml"));
        addTree(folder, dropped);

        QCOMPARE(entryTexts(list()),
                 QStringList({folder + QString::fromUtf8("/a\uFFFD.yml"), folder + "/ok.yml"}));
        QList<Shown> shown = DialogsForTesting::takeShown();
        if (!dropped)
            QCOMPARE(shown.takeFirst().kind, Shown::BrowseFolder);
        QCOMPARE(kindsOf(shown), QList<Shown::Kind>{Shown::ErrorBox});
        const QString text = shown[0].text;
        const QString header =
            undecodableFiles == 1
                ? QString("Cannot add 1 file: its name is not valid UTF-8, so no text names it "
                          "exactly:")
                : QString("Cannot add %1 files: their names are not valid UTF-8, so no text "
                          "names them exactly:")
                      .arg(undecodableFiles);
        QVERIFY2(text.startsWith(header + "\r\n" + folder + "/a\\xFF0.yml\r\n"), qPrintable(text));
        QCOMPARE(text.contains("and 2 more\r\nin "), undecodableFiles == 12);
        QVERIFY2(!text.contains("lock") && !text.contains("inner"), qPrintable(text));
        const QString location =
            dropped ? "ListView1_OLEDragDrop at line 102" : "PushButton8_Click at line 108";
        QVERIFY2(text.contains("\r\nin Brantle2021/08/31.Form1." + location + "\r\r"),
                 qPrintable(text));
    }

    // A dropped file whose path is not valid UTF-8 is refused, not taken for its look-alike; the
    // rest of the drop is added.
    void droppedUndecodableName() {
        BytesNamedEntries made;
        QVERIFY(MakeTree(root(), {"notes.txt"}));
        QVERIFY(made.make(root(), "b\xEF\xBF\xBD.yml"));
        QVERIFY(made.make(root(), "b\xFF.yml"));
        dropUrls(list(),
                 {fileUrl(root(), "b\xFF.yml"), QUrl::fromLocalFile(root() + "/notes.txt")});

        QCOMPARE(entryTexts(list()), QStringList{root() + "/notes.txt"});
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), QList<Shown::Kind>{Shown::ErrorBox});
        QVERIFY2(shown[0].text.startsWith("Cannot add 1 file: its name is not valid UTF-8, so no "
                                          "text names it exactly:\r\n" +
                                          root() +
                                          "/b\\xFF.yml\r\nin Brantle2021/08/31.Form1."
                                          "ListView1_OLEDragDrop at line 100\r\r"),
                 qPrintable(shown[0].text));
    }
#else
    void onlyRegularFilesAreAdded() {
        QSKIP("Windows keeps named pipes and devices apart from folders (the file layer's refusal "
              "of them is tested with the layer), and Wine makes no links to files");
    }
    void undecodableNamesInATree() {
        QSKIP("Windows names are UTF-16: the names that are not text there hold an unpaired "
              "surrogate, which Wine cannot make; the file layer's listing of them is tested "
              "with the layer");
    }
    void droppedUndecodableName() {
        QSKIP("a dropped Windows path is UTF-16 text; the name that is not text there holds an "
              "unpaired surrogate, which Wine cannot make");
    }
#endif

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
        QVERIFY2(FromProgramText(shown[0].text)
                     .startsWith("Cannot read the attributes of \"" + root() + "/gone.txt\": "),
                 qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(
                     "\r\nin Brantle2021/08/31.Form1.ListView1_OLEDragDrop at line 100\r\r"),
                 qPrintable(shown[0].text));
    }

    // Inputs of one name at three levels would write the same piece files: the first one listed
    // keeps its pieces, and each later one is reported instead of writing over them.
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

        QVERIFY(readFile(root() + "/out/x_split1.yml").contains("A1"));
        QVERIFY(readFile(root() + "/out/x_split3.yml").contains("A3"));
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), (QList<Shown::Kind>{Shown::BrowseFolder, Shown::ErrorBox,
                                                     Shown::ErrorBox, Shown::Message}));
        QVERIFY2(FromProgramText(shown[1].text).contains(root() + "/A/B/x.yml"),
                 qPrintable(shown[1].text));
        QVERIFY2(FromProgramText(shown[2].text).contains(root() + "/A/B/D/x.yml"),
                 qPrintable(shown[2].text));
        QCOMPARE(shown[3].text, QStringLiteral("Done"));
    }
};

QTEST_MAIN(TestAddingFiles)
#include "tst_addingfiles.moc"
