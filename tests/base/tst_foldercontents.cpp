// The folder listing: the type of each entry, its order, and names whose bytes are not valid
// UTF-8, which no text may stand for.

#include "TestFiles.h"
#include "TreeFixture.h"
#include "base/FolderContents.h"
#include "base/NameBytes.h"

#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Holds an entry's three flags together so that the kinds of a whole listing compare in one
// QCOMPARE. The defaulted == compares the flags member by member.
struct Kind {
    bool isLink;
    bool isFolder;
    bool isRegularFile;
    bool operator==(const Kind&) const = default;
};

} // namespace

class TestFolderContents : public QObject {
    Q_OBJECT

private Q_SLOTS:
#ifdef Q_OS_UNIX
    // What the listing says of each kind of entry, and the order it gives them in.
    void entries() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The expected order follows character codes: ".hidden" comes first, and "A.yml" comes
        // before "a.yml", so letter case is not ignored.
        QVERIFY(MakeTree(dir.path(), {"b.yml", "A.yml", "a.yml", "folder/", ".hidden"}));
        // The FIFO is neither file, folder nor link, so its Kind is all false.
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("b.yml"), dir.filePath("link-to-file")));
        QVERIFY(QFile::link(dir.filePath("folder"), dir.filePath("link-to-folder")));
        QVERIFY(QFile::link(dir.filePath("missing"), dir.filePath("dangling")));

        // A folder path with a trailing "/" is listed like any other.
        const FolderContents contents = ListFolderContents(dir.path() + "/");
        QVERIFY(!contents.error);
        QVERIFY(contents.undecodable.isEmpty());
        QStringList names;
        QList<Kind> kinds;
        for (const FolderEntry& entry : contents.entries) {
            names << entry.name;
            kinds << Kind{entry.isLink, entry.isFolder, entry.isRegularFile};
        }
        QCOMPARE(names, QStringList({".hidden", "A.yml", "a.yml", "b.yml", "dangling", "folder",
                                     "link-to-file", "link-to-folder", "pipe"}));
        const Kind file{false, false, true};
        // A link also reports the kind of its target: link-to-file is a regular file,
        // link-to-folder is a folder, and the dangling link is neither.
        QCOMPARE(kinds, QList<Kind>({file,
                                     file,
                                     file,
                                     file,
                                     {true, false, false},
                                     {false, true, false},
                                     {true, false, true},
                                     {true, true, false},
                                     {false, false, false}}));
    }
#endif

    void failures_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<int>("error");
        // Each code is stored as an int and rebuilt with std::make_error_code. The listing's error
        // must therefore match in the generic category as well as in value.
        QTest::newRow("missing") << "missing" << int(std::errc::no_such_file_or_directory);
        QTest::newRow("a file") << "file" << int(std::errc::not_a_directory);
#ifndef Q_OS_WIN
        QTest::newRow("name too long") << QString(300, u'x') << int(std::errc::filename_too_long);
#endif
    }
    void failures() {
        QFETCH(QString, relative);
        QFETCH(int, error);
        QTemporaryDir dir;
        // Each row gets a fresh folder holding only "file", so "missing" never exists and "file"
        // is always a regular file.
        QVERIFY(MakeTree(dir.path(), {"file"}));
        const FolderContents contents = ListFolderContents(dir.filePath(relative));
        QCOMPARE(contents.error, std::make_error_code(std::errc(error)));
        // A failed listing brings no entries along with its error.
        QVERIFY(contents.entries.isEmpty());
    }

#ifdef Q_OS_UNIX
    // A name whose bytes are not valid UTF-8 would turn into a look-alike as text: it is kept
    // apart, with its bytes, even when the look-alike itself exists beside it.
    void undecodableNamesStandApart() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        BytesNamedEntries made;
        // Four names: a file name that is not valid UTF-8, its valid look-alike, a valid accented
        // name, and a folder (trailing "/") whose name is not valid UTF-8.
        QVERIFY(made.make(dir.path(), "a\xFF.yml"));
        QVERIFY(made.make(dir.path(), "a\xEF\xBF\xBD.yml")); // the look-alike, valid UTF-8
        QVERIFY(made.make(dir.path(), "caf\xC3\xA9.yml"));
        QVERIFY(made.make(dir.path(), "d\xFE/"));

        // No trailing separator here, unlike in entries().
        const FolderContents contents = ListFolderContents(dir.path());
        QStringList names;
        for (const FolderEntry& entry : contents.entries)
            names << entry.name;
        // Only the two valid names reach entries. The U+FFFD name here is the real look-alike
        // file, not the \xFF file turned into text.
        QCOMPARE(names, QStringList({QString::fromUtf8("a\uFFFD.yml"),
                                     QString::fromUtf8("caf\u00E9.yml")}));
        QCOMPARE(contents.undecodable.size(), 2);
        // undecodable keeps each name's raw bytes, without the folder's trailing "/", and gives
        // the same kind flags that entries carry.
        QCOMPARE(contents.undecodable[0].name, QByteArray("a\xFF.yml"));
        QVERIFY(contents.undecodable[0].isRegularFile && !contents.undecodable[0].isFolder);
        QCOMPARE(contents.undecodable[1].name, QByteArray("d\xFE"));
        QVERIFY(contents.undecodable[1].isFolder && !contents.undecodable[1].isRegularFile);
    }
#endif

    void names_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("decodable");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << QByteArray("a.yml") << true << "a.yml";
        QTest::newRow("accented") << QByteArray("caf\xC3\xA9") << true
                                  << QString::fromUtf8("caf\u00E9");
        QTest::newRow("beyond the basic plane")
            << QByteArray("\xF0\x9F\x98\x80") << true << QString::fromUtf8("\U0001F600");
        // Each byte that cannot be decoded shows as a backslash, x and two upper-case hex digits,
        // while the ASCII around it is kept as it is.
        QTest::newRow("a stray byte") << QByteArray("a\xFF.yml") << false << "a\\xFF.yml";
        QTest::newRow("Latin-1 text") << QByteArray("caf\xE9") << false << "caf\\xE9";
        // A sequence cut short has each of its bytes escaped separately.
        QTest::newRow("cut short") << QByteArray("x\xE2\x82") << false << "x\\xE2\\x82";
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false << "\\xC0\\xAF";
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << false << "\\xED\\xA0\\x80";
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << false << "\\xF4\\x90\\x80\\x80";
        // Valid, but a message would break its line or hide it.
        QTest::newRow("control characters") << QByteArray("a\nb\x7F") << true << "a\\x0Ab\\x7F";
        // The name is decodable yet still escaped. The escape works on bytes, so U+0085 shows as
        // its two UTF-8 bytes and not as one code point.
        QTest::newRow("control character beyond ASCII") << QByteArray("a\xC2\x85"
                                                                      "b")
                                                        << true << "a\\xC2\\x85b";
    }
    void names() {
        QFETCH(QByteArray, name);
        QFETCH(bool, decodable);
        QFETCH(QString, escaped);
        QCOMPARE(IsDecodableName(name), decodable);
        // A decodable name may still come back escaped, so IsDecodableName being true does not
        // mean EscapedName returns the name unchanged.
        QCOMPARE(EscapedName(name), escaped);
    }
};

QTEST_GUILESS_MAIN(TestFolderContents)
#include "tst_foldercontents.moc"
