/*
 * Checks the folder scan that extends a folder list in place with the sub-folders of each entry,
 * level by level, through a FolderListing that reports attributes and sub-folder names. Paths go
 * to the scan in program form and come back in "/" form, so expected lists can be built with
 * Under. ScriptedListing passes every lookup to the real file system unless a case scripts a
 * failure, a truncated listing or an attribute value for one folder. Each case gets its own folder
 * under one temporary directory, and every dialog the scan shows is recorded and must be taken by
 * the case.
 */
#include "NativePaths.h"
#include "TreeFixture.h"
#include "input/AddFolder.h"
#include "input/FolderListing.h"
#include "platform/ApplicationEnding.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The scan over a folder list written as the tests write paths, with "/".
void Scan(QStringList& folders, bool recurse,
          const FolderListing& listing = FileSystemFolderListing()) {
    // AppendSubFolders works on this converted copy in place, so the result is converted back and
    // written over the caller's list.
    QStringList given;
    for (const QString& folder : folders)
        given.append(ToProgramPath(folder));
    AppendSubFolders(given, recurse, listing);
    folders = FromProgramTexts(given);
}

// The real file system, except for the folders the test makes deny listing, vanish, break off or
// carry other attribute values.
class ScriptedListing : public FolderListing {
public:
    // Keyed by folder in test form with its trailing "/"; subFolders returns this outcome with no
    // names in place of a listing.
    QHash<QString, Outcome> listingFails;
    // Folders whose real listing is cut to its first name and marked Failed, like a listing that
    // broke off part way.
    QStringList breaksOffAfterFirst;
    // Folders whose attribute value is replaced by the given number while listing stays real.
    QHash<QString, int> attributeValues;
    // Folders whose attribute lookup fails with a message that names the folder.
    QStringList attributesFail;

    // A scripted failure wins over a scripted value; a folder in neither gets the real attributes.
    Attributes attributes(const QString& given) const override {
        const QString folder = FromProgramText(given);
        if (attributesFail.contains(folder))
            return {0, Outcome::Failed, "Cannot read the attributes of " + folder + ": test"};
        if (attributeValues.contains(folder))
            return {attributeValues.value(folder), Outcome::Done, {}};
        return real.attributes(given);
    }
    SubFolders subFolders(const QString& given) const override {
        const QString folder = FromProgramText(given);
        // The message "test" appears in no assertion; only the outcome decides what the scan
        // keeps.
        if (listingFails.contains(folder))
            return {{}, {}, listingFails.value(folder), "test"};
        SubFolders result = real.subFolders(given);
        // The truncation is applied to the real listing, so the one name kept is whichever the
        // file system gives first.
        if (breaksOffAfterFirst.contains(folder)) {
            result.names = result.names.mid(0, 1);
            result.outcome = Outcome::Failed;
        }
        return result;
    }

private:
    // Every lookup that is not scripted goes here.
    FileSystemFolderListing real;
};

} // namespace

class TestFolderScan : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves the whole run; each case works in its own sub-folder of it.
    QTemporaryDir dir_;
    QString root_;

    // Always recursive; the list is copied so callers can pass a temporary.
    QStringList scan(const QStringList& folders, const FolderListing& listing) {
        QStringList list = folders;
        Scan(list, true, listing);
        return list;
    }

private Q_SLOTS:
    void initTestCase() {
        // otherFailureIsReported expects this text as the error box's title.
        QApplication::setApplicationDisplayName("Velquist Test");
        DialogsForTesting::enable();
    }

    void init() {
        QVERIFY(dir_.isValid());
        // The folder name joins function and data tag, e.g. "casesubFolderNameshidden"; spaces are
        // dropped because tags such as "access denied" hold them.
        root_ = dir_.path() + "/case" + QTest::currentTestFunction() + QTest::currentDataTag();
        root_.remove(' ');
        QVERIFY(QDir().mkpath(root_));
        // Reset first so no record left by an earlier case reaches this one.
        DialogsForTesting::reset();
        DialogsForTesting::enable();
    }

    // Any case that expects a box must take it itself, or this check fails.
    void cleanup() { QCOMPARE(DialogsForTesting::takeShown().size(), 0); }

    void withoutSubFoldersLeavesTheListUnchanged() {
        QVERIFY(MakeTree(root_, {"a.yml"}));
        QStringList list{root_ + "/"};
        Scan(list, true);
        QCOMPARE(list, QStringList{root_ + "/"});
    }

    void levelByLevel() {
        QVERIFY(MakeTree(root_, {"A/B/D/", "A/C/"}));
        QStringList list{root_ + "/A/"};
        Scan(list, true);
        // Breadth first: both children of A come before D, the grandchild under B.
        QCOMPARE(list, Under(root_, {"A/", "A/B/", "A/C/", "A/B/D/"}));
    }

    void levelByLevelOverSeveralStartFolders() {
        QVERIFY(MakeTree(root_, {"A/A1/A2/", "B/B1/", "B/b2/"}));
        QStringList list{root_ + "/A/", root_ + "/B/"};
        Scan(list, true);
        // Start folders keep their order at the head; then level one of A and B, then level two.
        QCOMPARE(list, Under(root_, {"A/", "B/", "A/A1/", "B/B1/", "B/b2/", "A/A1/A2/"}));
    }

    void withoutRecursionOneLevelOnly() {
        QVERIFY(MakeTree(root_, {"A/B/D/", "A/C/"}));
        QStringList list{root_ + "/A/"};
        Scan(list, false);
        // Without recursion only the start folder's direct children are added; D is left out.
        QCOMPARE(list, Under(root_, {"A/", "A/B/", "A/C/"}));
    }

    void subFolderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("plain") << "plain" << true;
        QTest::newRow("hidden") << ".hidden" << true;
        QTest::newRow("accented") << QString::fromUtf8("caf\u00e9") << true;
        QTest::newRow("euro sign") << QString::fromUtf8("price \u20ac") << true;
        QTest::newRow("en dash") << QString::fromUtf8("a \u2013 b") << true;
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("\U0001F600") << true;
#ifndef Q_OS_WIN
        // Characters that no Windows name may hold.
        QTest::newRow("backslash") << "a\\b" << true;
        QTest::newRow("control character") << "tab\there" << false;
        QTest::newRow("escape") << "esc\x1b" << false;
#endif
        QTest::newRow("delete") << "del\x7f" << false;
        QTest::newRow("C1 control") << QString("c1") + QChar(0x85) << false;
        QTest::newRow("last C1 control") << QString("c1") + QChar(0x9f) << false;
        // 0xA0 is just past the C1 range and is kept.
        QTest::newRow("no-break space") << QString("nb") + QChar(0xa0) << true;
#ifndef Q_OS_WIN
        QTest::newRow("question mark") << "what?" << false;
#endif
    }
    // A sub-folder with an unacceptable name is left out together with its subtree.
    void subFolderNames() {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QVERIFY(MakeTree(root_, {name + "/inner/", "sibling/"}));
        QStringList list{root_ + "/"};
        Scan(list, true);
        QCOMPARE(list.contains(root_ + "/" + name + "/"), kept);
        QCOMPARE(list.contains(root_ + "/" + name + "/inner/"), kept);
        QVERIFY(list.contains(root_ + "/sibling/"));
        // Kept gives the root, the folder, its inner folder and the sibling (4); left out gives
        // the root and the sibling (2).
        QCOMPARE(list.size(), kept ? 4 : 2);
    }

    void unsafeCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unsafe");
        // An empty name holds no unsafe character.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("plain") << "Folder 1" << false;
        // Below 32 is unsafe; row "space" shows 32 is not.
        QTest::newRow("unit separator") << QString(QChar(31)) << true;
        QTest::newRow("space") << " " << false;
        QTest::newRow("tilde") << "~" << false;
        // 127 through 159 are unsafe; 160 is not.
        QTest::newRow("delete") << QString(QChar(127)) << true;
        QTest::newRow("first C1") << QString(QChar(128)) << true;
        QTest::newRow("last C1") << QString(QChar(159)) << true;
        QTest::newRow("no-break space") << QString(QChar(160)) << false;
        QTest::newRow("question mark") << "?" << true;
        QTest::newRow("question mark at the end") << "abc?" << true;
        QTest::newRow("replacement character") << QString(QChar(0xfffd)) << false;
    }
    void unsafeCharacters() {
        QFETCH(QString, name);
        QFETCH(bool, unsafe);
        QCOMPARE(HasUnsafeCharacters(name), unsafe);
    }

    void dotNamesAndLongNamesAreNotAcceptable() {
        QVERIFY(!IsAcceptableFolderName("."));
        QVERIFY(!IsAcceptableFolderName(".."));
        QVERIFY(IsAcceptableFolderName("..."));
        // 259 characters is the longest name accepted.
        QVERIFY(IsAcceptableFolderName(QString(259, 'n')));
        QVERIFY(!IsAcceptableFolderName(QString(260, 'n')));
    }

    void attributeValues_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("kept");
        QTest::newRow("directory") << 16 << true;
        QTest::newRow("hidden") << 18 << true;
        QTest::newRow("system") << 20 << true;
        QTest::newRow("hidden system") << 22 << false;
        // Only exact equality hides: 54 holds the bits of 22 and one more, and is kept.
        QTest::newRow("hidden system archive") << 54 << true;
        QTest::newRow("hidden system link") << 1046 << false;
        // Likewise 1047 is 1046 plus one bit and is kept.
        QTest::newRow("hidden system link, read-only") << 1047 << true;
    }
    // Only the whole values 22 and 1046 hide a folder, with its subtree.
    void attributeValues() {
        QFETCH(int, value);
        QFETCH(bool, kept);
        QVERIFY(MakeTree(root_, {"S/inner/", "T/"}));
        ScriptedListing listing;
        listing.attributeValues.insert(root_ + "/S/", value);
        const QStringList expected =
            kept ? Under(root_, {"", "S/", "T/", "S/inner/"}) : Under(root_, {"", "T/"});
        // On a hidden result both S and S/inner are gone, so nothing of a hidden folder is listed.
        QCOMPARE(scan({root_ + "/"}, listing), expected);
    }

    // A drive's root is hidden and system on Windows, and still looked into.
    void rootIsNeverSkipped() {
#ifdef Q_OS_WIN
        // The drive letter, colon and slash that begin the temporary path.
        const QString root = dir_.path().left(3); // "C:/"
#else
        const QString root = "/";
#endif
        ScriptedListing listing;
        // 22 would hide any other folder; the root must be looked into all the same.
        listing.attributeValues.insert(root, 22);
        QStringList list{root};
        // Without recursion only the system's top level is listed, which keeps the case quick.
        Scan(list, false, listing);
        // The top folder that holds this test's own folder is certain to be there.
        const QString top = root + dir_.path().section('/', 1, 1) + "/";
        QVERIFY2(list.contains(top), qPrintable(top + " not in " + list.join(", ")));
        // The start folder stays at the head of the list.
        QCOMPARE(list.first(), root);
    }

    void hiddenSystemStartFolderIsNotLookedInto() {
        QVERIFY(MakeTree(root_, {"S/inner/"}));
        ScriptedListing listing;
        listing.attributeValues.insert(root_ + "/S/", 22);
        // A hidden start folder stays in the list but is not listed, so S/inner is missing.
        QCOMPARE(scan({root_ + "/S/"}, listing), Under(root_, {"S/"}));
    }

    void listingFailures_data() {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("access denied") << int(FolderListing::Outcome::AccessDenied)
                                       << QStringList{"A/", "A/C/", "A/E/", "A/C/F/", "A/E/G/"};
        QTest::newRow("not found") << int(FolderListing::Outcome::NotFound)
                                   << QStringList{"A/", "A/C/", "A/E/", "A/C/F/", "A/E/G/"};
        // Any other failure keeps the folder; its files may still be listed.
        QTest::newRow("other failure")
            << int(FolderListing::Outcome::Failed)
            << QStringList{"A/", "A/B/", "A/C/", "A/E/", "A/C/F/", "A/E/G/"};
    }
    // A folder that cannot be listed does not stop the scan of its siblings and their subtrees.
    void listingFailures() {
        QFETCH(int, outcome);
        QFETCH(QStringList, expected);
        QVERIFY(MakeTree(root_, {"A/B/D/", "A/C/F/", "A/E/G/"}));
        ScriptedListing listing;
        listing.listingFails.insert(root_ + "/A/B/", FolderListing::Outcome(outcome));
        QCOMPARE(scan({root_ + "/A/"}, listing), Under(root_, expected));
    }

    void deniedStartFolderIsRemoved() {
        QVERIFY(MakeTree(root_, {"A/B/", "Z/Y/"}));
        ScriptedListing listing;
        listing.listingFails.insert(root_ + "/A/", FolderListing::Outcome::AccessDenied);
        // The denied start folder is removed; Z and its subtree are still scanned.
        QCOMPARE(scan({root_ + "/A/", root_ + "/Z/"}, listing), Under(root_, {"Z/", "Z/Y/"}));
    }

    void vanishedStartFolderIsRemoved() {
        // A start folder that does not exist is dropped, and the next start folder is still
        // scanned.
        QCOMPARE(scan({root_ + "/gone/", root_ + "/"}, FileSystemFolderListing()),
                 QStringList{root_ + "/"});
    }

    // The sub-folders found before a listing broke off are kept.
    void listingThatBreaksOff() {
        QVERIFY(MakeTree(root_, {"A/B/", "A/C/"}));
        ScriptedListing listing;
        listing.breaksOffAfterFirst.append(root_ + "/A/");
        // B, found before the break, is kept even though the outcome is Failed; C is lost.
        QCOMPARE(scan({root_ + "/A/"}, listing), Under(root_, {"A/", "A/B/"}));
    }

    // Only a failure outside the listing itself is reported, in a box with the application's
    // title; the scan goes on, and keeps the folder it could not judge.
    void otherFailureIsReported() {
        QVERIFY(MakeTree(root_, {"A/B/", "A/C/"}));
        ScriptedListing listing;
        listing.attributesFail.append(root_ + "/A/B/");
        // B stays in the list although its attributes could not be read.
        QCOMPARE(scan({root_ + "/A/"}, listing), Under(root_, {"A/", "A/B/", "A/C/"}));
        const QList<DialogsForTesting::Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, DialogsForTesting::Shown::ErrorBox);
        QCOMPARE(shown.first().title, "Velquist Test");
        // Only the prefix is compared; the line number at the end is left open.
        QVERIFY2(FromProgramText(shown.first().text)
                     .startsWith("Cannot read the attributes of " + root_ +
                                 "/A/B/: test\r\nin DorrinTitle2021/08/31."
                                 "AddFolder.GetSubDirectories2016 at line "),
                 qPrintable(shown.first().text));
    }

    // A folder of 260 characters or more stays in the list but is not looked into; this also ends
    // a scan that a link back to an ancestor would make endless.
    void longPathsAreNotLookedInto() {
        const QString segment(60, 's');
        QString path = root_;
        QStringList expected{root_ + "/"};
        // Segments of 61 characters are added while the folder with its "/" is under 260; the last
        // one added reaches 260 or more, so the child made below it must not appear.
        while (path.size() + 1 < 260) {
            path += "/" + segment;
            expected.append(path + "/");
        }
        QVERIFY(QDir().mkpath(path + "/" + segment));
        QStringList list{root_ + "/"};
        Scan(list, true);
        QCOMPARE(list, expected);
    }

#ifdef Q_OS_UNIX
    void links_data() {
        QTest::addColumn<QStringList>("links"); // "name=target", both under the case's folder
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("to a sibling: followed")
            << QStringList{"A/to-c=C"} << QStringList{"A/", "A/B/", "A/to-c/", "A/to-c/D/"};
        QTest::newRow("back to the folder itself")
            << QStringList{"A/self=A"} << QStringList{"A/", "A/B/"};
        QTest::newRow("back to an ancestor, twice")
            << QStringList{"A/B/up=A", "A/B/up2=A"} << QStringList{"A/", "A/B/"};
        QTest::newRow("two links to one folder: the first is followed")
            << QStringList{"A/B/one=C", "A/B/two=C"}
            << QStringList{"A/", "A/B/", "A/B/one/", "A/B/one/D/"};
        QTest::newRow("round through two branches: each link once")
            << QStringList{"A/B/to-c=C", "C/D/to-b=A/B"}
            << QStringList{"A/", "A/B/", "A/B/to-c/", "A/B/to-c/D/", "A/B/to-c/D/to-b/"};
    }
    // Links to folders are followed, but never round in circles: the root of a system holds links
    // back to itself, and a scan that followed them would not end.
    void links() {
        QFETCH(QStringList, links);
        QFETCH(QStringList, expected);
        QVERIFY(MakeTree(root_, {"A/B/", "C/D/"}));
        for (const QString& link : links) {
            const QStringList parts = link.split('=');
            // QFile::link makes a symbolic link at parts[0] that points to parts[1].
            QVERIFY(QFile::link(root_ + "/" + parts[1], root_ + "/" + parts[0]));
        }
        QStringList list{root_ + "/A/"};
        Scan(list, true);
        // A link back to the folder itself or to an ancestor is not listed at all; of two links to
        // C only the first appears; in the round, to-b appears but nothing under it.
        QCOMPARE(list, Under(root_, expected));
    }
#endif

    // Closing the window ends the program at once: a scan in progress stops at its next turn of
    // the event loop.
    void endingProgramStopsTheScan() {
        QVERIFY(MakeTree(root_, {"A/B/C/", "A/D/"}));
        // Queued, this runs at the scan's first yield to the event loop, so only the start folder
        // is left.
        QMetaObject::invokeMethod(
            this, [] { EndApplication(); }, Qt::QueuedConnection);
        QStringList list{root_ + "/A/"};
        Scan(list, true);
        // Without this reset every later case would see the application as ending.
        ResetApplicationEndingForTesting();
        QCOMPARE(list, Under(root_, {"A/"}));
    }

    void yieldsToTheEventLoop() {
        QVERIFY(MakeTree(root_, {"A/B/"}));
        bool delivered = false;
        // Queued, this runs only if the scan turns the event loop while it runs.
        QMetaObject::invokeMethod(
            this, [&] { delivered = true; }, Qt::QueuedConnection);
        QStringList list{root_ + "/A/"};
        Scan(list, true);
        QVERIFY(delivered);
    }
};

QTEST_MAIN(TestFolderScan)
#include "tst_folderscan.moc"
