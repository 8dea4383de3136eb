// The file layer on Windows, with the faults that Windows has where Linux has FIFOs, sockets,
// symbolic links and names that are not UTF-8: a named pipe, a reserved device name, a junction
// or a symbolic link planted at a piece's name, a read-only attribute, names that differ only in
// letter case, a name holding an unpaired surrogate and a path beyond the classic limit. Wine
// makes neither junctions, symbolic links nor such names; those cases say so by name when they
// cannot run.

#include "WindowsFiles.h"
#include "base/FileAttributes.h"
#include "base/FolderContents.h"
#include "base/NameBytes.h"
#include "base/SystemFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <windows.h>

namespace {

using WindowsFiles::IsReparsePoint;
using WindowsFiles::MakeJunction;
using WindowsFiles::RunningUnderWine;
using WindowsFiles::Wide;

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestSystemFilesWindows : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString path(const QString& name) const {
        return QDir::toNativeSeparators(dir_.filePath(name));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // A pipe would make a read wait for a writer, and a device never ends: neither is read.
    void pipesAndDevicesAreNotRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("reserved device name NUL") << "NUL";
        QTest::newRow("reserved device name in a folder") << "folder NUL";
        QTest::newRow("folder") << "folder";
    }
    void pipesAndDevicesAreNotRead() {
        QFETCH(QString, kind);
        QString name;
        HANDLE server = INVALID_HANDLE_VALUE;
        if (kind == "pipe") {
            name = QStringLiteral("\\\\.\\pipe\\velquist-test-%1").arg(GetCurrentProcessId());
            server = CreateNamedPipeW(Wide(name).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0,
                                      0, 0, nullptr);
            QVERIFY(server != INVALID_HANDLE_VALUE);
        } else if (kind == "NUL") {
            name = QStringLiteral("NUL");
        } else if (kind == "folder NUL") {
            name = path("NUL");
        } else {
            name = path("a-folder.yml");
            QVERIFY(QDir().mkpath(name));
        }
        std::error_code error;
        const SystemFile file = SystemFile::openForReading(name, error);
        if (server != INVALID_HANDLE_VALUE)
            CloseHandle(server);
        QVERIFY(!file.isOpen());
        QCOMPARE(error, std::error_code(FileRefusal::NotRegularFile));
    }

    // A read-only file is never opened for writing, and its attribute is the system's own.
    void readOnlyAttribute() {
        const QString file = path("readonly.yml");
        QVERIFY(WriteBytes(file, "firstName: a\n"));
        QVERIFY(SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
        QCOMPARE(FileAttributes(file) & FileAttribute::ReadOnly, FileAttribute::ReadOnly);
        std::error_code error;
        const SystemFile opened = SystemFile::openExistingForWriting(file, error);
        if (opened.isOpen() && RunningUnderWine()) {
            SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
            QSKIP("cannot run under Wine as root: Wine keeps the read-only attribute in the Linux "
                  "permissions, which root may write through");
        }
        QVERIFY(!opened.isOpen());
        QCOMPARE(error, std::make_error_code(std::errc::permission_denied));
        const PathLook look = LookAt(file, error);
        QCOMPARE(int(look.kind), int(PathLook::Kind::RegularFile));
        QVERIFY(!look.writable);
        QVERIFY(SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_NORMAL));
    }

    // Hidden and archive are attributes of their own, whatever the name: 34 is a hidden file.
    void hiddenArchiveAttribute() {
        const QString file = path("working-copy.yml");
        QVERIFY(WriteBytes(file, "x"));
        QVERIFY(
            SetFileAttributesW(Wide(file).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
        QCOMPARE(FileAttributes(file), 34);
    }

    // One file reached by names that differ only in letter case, or through a second (hard)
    // link, has one identity; a new piece is never made over it.
    void oneFileUnderTwoNames() {
        const QString lower = path("people.yml");
        QVERIFY(WriteBytes(lower, "firstName: a\n"));
        const QString upper = path("PEOPLE.YML");
        const QString second = path("second-name.yml");
        QVERIFY(CreateHardLinkW(Wide(second).c_str(), Wide(lower).c_str(), nullptr));
        const std::optional<FileIdentity> identity = IdentityOf(lower);
        QVERIFY(identity.has_value());
        QCOMPARE(IdentityOf(upper), identity);
        QCOMPARE(IdentityOf(second), identity);
        std::error_code error;
        const SystemFile opened = SystemFile::openForReading(upper, error);
        QVERIFY(opened.isOpen());
        QCOMPARE(opened.identity(error), *identity);
        const SystemFile created = SystemFile::createNew(upper, error);
        QVERIFY(!created.isOpen());
        QCOMPARE(error, std::make_error_code(std::errc::file_exists));
        QVERIFY(IdentityOf(path("other.yml")) != identity);
    }

    // A junction planted at a piece's name is refused, never written through.
    void junctionAtAPieceName() {
        const QString target = path("victims");
        QVERIFY(QDir().mkpath(target));
        const QString piece = path("people_split1.yml");
        if (!MakeJunction(piece, target))
            QSKIP("cannot run under Wine: it makes no junctions (FSCTL_SET_REPARSE_POINT is not "
                  "supported)");
        std::error_code error;
        const SystemFile opened = SystemFile::openExistingForWriting(piece, error);
        QVERIFY(!opened.isOpen());
        QCOMPARE(error, std::error_code(FileRefusal::Link));
        QCOMPARE(int(LookAt(piece, error).kind), int(PathLook::Kind::Link));
        QVERIFY(QDir(target).isEmpty());
    }

    // A symbolic link planted at a piece's name is refused, never written through.
    void symbolicLinkAtAPieceName() {
        const QString victim = path("victim.txt");
        QVERIFY(WriteBytes(victim, "keep me"));
        const QString piece = path("link_split1.yml");
        CreateSymbolicLinkW(Wide(piece).c_str(), Wide(victim).c_str(), 0);
        if (!IsReparsePoint(piece))
            QSKIP("cannot run under Wine: it makes no symbolic links (CreateSymbolicLinkW "
                  "answers success and makes nothing)");
        std::error_code error;
        const SystemFile opened = SystemFile::openExistingForWriting(piece, error);
        QVERIFY(!opened.isOpen());
        QCOMPARE(error, std::error_code(FileRefusal::Link));
    }

    // A name holding an unpaired surrogate is no text: the listing keeps it apart, by its bytes.
    void unpairedSurrogateInAName() {
        const QString name = QStringLiteral("a") + QChar(char16_t(0xD800)) + QStringLiteral(".yml");
        std::error_code error;
        SystemFile made = SystemFile::createNew(path(name), error);
        if (!made.isOpen())
            QSKIP("cannot run under Wine: it makes no names holding an unpaired surrogate");
        made.closeQuietly();
        const FolderContents contents = ListFolderContents(dir_.path());
        for (const FolderEntry& entry : contents.entries)
            QVERIFY(!HoldsUnpairedSurrogate(entry.name));
        bool kept = false;
        for (const UndecodableEntry& entry : contents.undecodable)
            kept = kept || entry.name == QByteArray("a\xED\xA0\x80.yml");
        QVERIFY(kept);
    }

    void unpairedSurrogates_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unpaired");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << "a.yml" << false << QByteArray("a.yml");
        QTest::newRow("a pair") << QString::fromUtf8("\U0001F600") << false
                                << QByteArray("\xF0\x9F\x98\x80");
        QTest::newRow("lone high")
            << QStringLiteral("a") + QChar(char16_t(0xD800)) << true << QByteArray("a\xED\xA0\x80");
        QTest::newRow("lone low") << QString(QChar(char16_t(0xDC01))) + QStringLiteral("b") << true
                                  << QByteArray("\xED\xB0\x81"
                                                "b");
        QTest::newRow("high at the end")
            << QString(QChar(char16_t(0xDBFF))) << true << QByteArray("\xED\xAF\xBF");
    }
    void unpairedSurrogates() {
        QFETCH(QString, name);
        QFETCH(bool, unpaired);
        QFETCH(QByteArray, bytes);
        QCOMPARE(HoldsUnpairedSurrogate(name), unpaired);
        QCOMPARE(NameBytesOf(name), bytes);
        QCOMPARE(IsDecodableName(bytes), !unpaired);
    }

    // Paths beyond the classic limit of 260 characters are read and written like any other.
    void pathBeyondTheClassicLimit() {
        QString folder = path(QString(120, u'f'));
        folder += u'\\' + QString(120, u'g');
        QVERIFY(CreateDirectoryW((L"\\\\?\\" + Wide(path(QString(120, u'f')))).c_str(), nullptr));
        QVERIFY(CreateDirectoryW((L"\\\\?\\" + Wide(folder)).c_str(), nullptr));
        const QString file = folder + u'\\' + QString(40, u'p') + QStringLiteral(".yml");
        QVERIFY(file.size() > MAX_PATH);
        std::error_code error;
        SystemFile made = SystemFile::createNew(file, error);
        QVERIFY2(made.isOpen(), error.message().c_str());
        QVERIFY(made.write("firstName: a\n", 13, error));
        QVERIFY(made.close(error));
        SystemFile read = SystemFile::openForReading(file, error);
        QVERIFY2(read.isOpen(), error.message().c_str());
        char bytes[32];
        QCOMPARE(read.read(bytes, sizeof bytes, error), std::size_t(13));
        QCOMPARE(FileAttributes(file) & FileAttribute::Directory, 0);
        const FolderContents contents = ListFolderContents(folder);
        QVERIFY(!contents.error);
        QCOMPARE(contents.entries.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSystemFilesWindows)
#include "tst_systemfileswindows.moc"
