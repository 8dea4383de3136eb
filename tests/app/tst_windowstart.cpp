// How the window starts: the files named on its command line (as a file manager's "Open With"
// passes them), --help and --version without a window, and the platform it opens on.

#include "ChildProgram.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "WindowFixture.h"
#include "app/WindowCommandLine.h"

namespace {

using Request = WindowCommandLine::Request;

QList<QByteArray> argumentList(const QStringList& arguments) {
    QList<QByteArray> list;
    for (const QString& argument : arguments)
        list.append(argument.toUtf8());
    return list;
}

QStringList localFiles(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls)
        files.append(url.toLocalFile());
    return files;
}

// The built program, run with the given environment changes and nothing else of the test's.
ChildRun runWindowProgram(const QStringList& arguments, const QStringList& environment) {
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("HOME"), qEnvironmentVariable("HOME"));
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"));
    for (const QString& variable : environment)
        variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    return runChild(TestEnvironment::programFolder() + QStringLiteral("/velquist"), arguments,
                    {.environment = variables});
}

} // namespace

class TestWindowStart : public QObject, private WindowFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { enableTestLayers(); }
    void init() { startCase(); }
    void cleanup() { endCase(); }

    void readingTheCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Request>("request");
        QTest::addColumn<QStringList>("files"); // as full paths, the working folder being /work
        QTest::newRow("nothing") << QStringList() << Request::OpenWindow << QStringList();
        QTest::newRow("full paths in order")
            << QStringList{"/data/b.yml", "/data/a.yml"} << Request::OpenWindow
            << QStringList{"/data/b.yml", "/data/a.yml"};
        QTest::newRow("relative paths from the working folder, as given")
            << QStringList{"a.yml", "sub/../b.yml"} << Request::OpenWindow
            << QStringList{"/work/a.yml", "/work/sub/../b.yml"};
        QTest::newRow("names with blanks and signs")
            << QStringList{"/data/my file #1?.yml", "/data/100%.yml"} << Request::OpenWindow
            << QStringList{"/data/my file #1?.yml", "/data/100%.yml"};
        QTest::newRow("help") << QStringList{"a.yml", "--help"} << Request::ShowHelp
                              << QStringList();
        QTest::newRow("short help") << QStringList{"-h"} << Request::ShowHelp << QStringList();
        QTest::newRow("version") << QStringList{"--version"} << Request::ShowVersion
                                 << QStringList();
        QTest::newRow("short version")
            << QStringList{"-v"} << Request::ShowVersion << QStringList();
        QTest::newRow("unknown option")
            << QStringList{"--tag", "x"} << Request::Refuse << QStringList();
        QTest::newRow("options end at --")
            << QStringList{"--", "--help", "-v"} << Request::OpenWindow
            << QStringList{"/work/--help", "/work/-v"};
    }
    void readingTheCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(Request, request);
        QFETCH(QStringList, files);
        const WindowCommandLine commandLine =
            ReadWindowCommandLine(argumentList(arguments), QByteArrayLiteral("/work"));
        QCOMPARE(commandLine.request, request);
        QCOMPARE(localFiles(commandLine.files), files);
        QCOMPARE(commandLine.refusal.isEmpty(), request != Request::Refuse);
    }

    // The files of the command line are added as a drop adds them: a file as given, a folder with
    // every file of its tree, and a file that is missing or whose name is not UTF-8 reported.
    void commandLineFilesAreAddedAsADropAddsThem() {
        QVERIFY(writeFile(workPath(QStringLiteral("people.yml")), "firstName: Ada\n"));
        QVERIFY(writeFile(workPath(QStringLiteral("notes.txt")), "text\n"));
        QVERIFY(QDir().mkpath(workPath(QStringLiteral("tree/sub"))));
        QVERIFY(writeFile(workPath(QStringLiteral("tree/a.yml")), "firstName: A\n"));
        QVERIFY(writeFile(workPath(QStringLiteral("tree/sub/b.yml")), "firstName: B\n"));
#ifdef Q_OS_UNIX
        BytesNamedEntries made;
        QVERIFY(made.make(workFolder(), "c\xFF.yml"));
        const QList<QByteArray> arguments = {"people.yml", "tree", "gone.yml", "c\xFF.yml",
                                             "notes.txt"};
        const QList<Shown::Kind> reported{Shown::ErrorBox, Shown::ErrorBox};
#else
        // Windows names are UTF-16 text, and so are its command lines: no name is not text here.
        const QList<QByteArray> arguments = {"people.yml", "tree", "gone.yml", "notes.txt"};
        const QList<Shown::Kind> reported{Shown::ErrorBox};
#endif
        const WindowCommandLine commandLine =
            ReadWindowCommandLine(arguments, QFile::encodeName(workFolder()));
        QCOMPARE(commandLine.request, Request::OpenWindow);

        const auto form = openWindow();
        form->addStartUpFiles(commandLine.files);
        QCOMPARE(entryTexts(*form->ListView1),
                 (QStringList{workPath(QStringLiteral("people.yml")),
                              workPath(QStringLiteral("tree/a.yml")),
                              workPath(QStringLiteral("tree/sub/b.yml")),
                              workPath(QStringLiteral("notes.txt"))}));
        const QList<Shown> shown = DialogsForTesting::takeShown();
        QCOMPARE(kindsOf(shown), reported);
        QVERIFY2(texts(shown)[0].contains(workPath(QStringLiteral("gone.yml"))),
                 qPrintable(shown[0].text));
#ifdef Q_OS_UNIX
        QVERIFY2(shown[1].text.contains(workPath(QStringLiteral("c\\xFF.yml"))),
                 qPrintable(shown[1].text));
#endif
    }

    // --help and --version print and end without a window, even where there is no display.
    void helpAndVersionNeedNoWindow_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed");
        QTest::newRow("help") << "--help"
                              << "Usage: velquist [FILE...]";
        // Printed text lines end as the platform's own: CR LF on Windows.
#ifdef Q_OS_WIN
        QTest::newRow("version") << "--version"
                                 << "velquist " VELQUIST_VERSION "\r\n";
#else
        QTest::newRow("version") << "--version"
                                 << "velquist " VELQUIST_VERSION "\n";
#endif
    }
    void helpAndVersionNeedNoWindow() {
        QFETCH(QString, option);
        QFETCH(QString, printed);
        const ChildRun finished = runWindowProgram({option}, {});
        QCOMPARE(finished.status, 0);
        QVERIFY2(finished.out.startsWith(printed), qPrintable(finished.out));
        QCOMPARE(finished.err, QString());
        if (option == QLatin1String("--help"))
            QVERIFY2(finished.out.contains(QStringLiteral("velquist-split")),
                     qPrintable(finished.out));
    }

    // An option the window does not know is refused before any window opens, with status 2.
    void unknownOptionIsRefused() {
        const ChildRun finished = runWindowProgram({QStringLiteral("--tag"), QStringLiteral("x")},
                                                   {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        QCOMPARE(finished.status, 2);
        QVERIFY2(finished.err.contains(QStringLiteral("velquist: unknown option --tag")),
                 qPrintable(finished.err));
        QCOMPARE(finished.out, QString());
    }

    // On a GNOME Wayland session the window opens through XWayland, whose title bar has no
    // maximise button for it; a platform the user chose is kept, and other desktops keep the
    // toolkit's choice.
    void platformForTheDesktop_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("platform");
        const QStringList gnomeWayland = {"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME",
                                          "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0"};
        QTest::newRow("GNOME on Wayland") << gnomeWayland << QByteArray("xcb;wayland");
        QTest::newRow("Ubuntu's GNOME on Wayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=ubuntu:GNOME",
                           "DISPLAY=:0"}
            << QByteArray("xcb;wayland");
        QTest::newRow("platform chosen by the user")
            << gnomeWayland + QStringList{"QT_QPA_PLATFORM=wayland"} << QByteArray();
        QTest::newRow("no X server")
            << QStringList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME"} << QByteArray();
        QTest::newRow("KDE on Wayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=KDE", "DISPLAY=:0"}
            << QByteArray();
        QTest::newRow("GNOME on X11")
            << QStringList{"XDG_SESSION_TYPE=x11", "XDG_CURRENT_DESKTOP=GNOME", "DISPLAY=:0"}
            << QByteArray();
    }
    void platformForTheDesktop() {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, platform);
        QProcessEnvironment variables;
        for (const QString& variable : environment)
            variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        QCOMPARE(PreferredPlatform(variables), platform);
    }

    // The window itself offers no maximise button wherever the desktop honours its flags.
    void noMaximiseButton() {
        const auto form = openWindow();
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form->minimumSize(), form->maximumSize());
    }
};

QTEST_MAIN(TestWindowStart)
#include "tst_windowstart.moc"
