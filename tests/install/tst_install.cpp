// Velquist as a package installs it: `cmake --install` into a staging folder (DESTDIR) under the
// prefix /usr, every file in its usual place, the desktop's validators satisfied, and the
// installed programs finding what they ship with.

#include "ChildProgram.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "app/SampleFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString AppId = QStringLiteral("example.velquist.Velquist");

QString sourcePath(const QString& relative) {
    return TestEnvironment::sourcePath(relative);
}

// The installer, the validators and the installed programs get this long to run.
constexpr int FinishWithinSeconds = 120;

ChildRun
runProgram(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return runChild(program, arguments,
                    {.environment = environment, .seconds = FinishWithinSeconds});
}

// The text of a gzip file, unpacked by gzip itself.
QByteArray gunzipped(const QString& path) {
    return runProgram(QStringLiteral("gzip"), {QStringLiteral("-d"), QStringLiteral("-c"), path})
        .out.toUtf8();
}

// The value of one key of a desktop entry's main group.
QString desktopEntryValue(const QString& path, const QString& key) {
    const QString text = QString::fromUtf8(readFile(path));
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1);
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private:
    QTemporaryDir stage_;
    QString prefix_;

    QString installed(const QString& relative) const {
        return prefix_ + QLatin1Char('/') + relative;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(stage_.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), stage_.path());
        const ChildRun install =
            runProgram(QStringLiteral(VELQUIST_TEST_CMAKE_COMMAND),
                       {QStringLiteral("--install"), QStringLiteral(VELQUIST_TEST_BUILD_DIR),
                        QStringLiteral("--prefix"), QStringLiteral("/usr")},
                       environment);
        QVERIFY2(install.status == 0, qPrintable(install.out + install.err));
        // The installed program finds its folders through its real path; compare with that.
        prefix_ = QFileInfo(stage_.path() + QStringLiteral("/usr")).canonicalFilePath();
        QVERIFY(!prefix_.isEmpty());
    }

    void programsInBin() {
        const QDir bin(installed(QStringLiteral("bin")));
        QCOMPARE(bin.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("velquist"), QStringLiteral("velquist-split")}));
        for (const QString& name : bin.entryList(QDir::Files))
            QVERIFY2(QFileInfo(bin.filePath(name)).isExecutable(), qPrintable(name));
    }

    // The data folder holds exactly what the build places beside the programs.
    void shippedFilesInTheDataFolder_data() {
        QTest::addColumn<QString>("installedName");
        QTest::addColumn<QString>("source");
        const QDir samples(sourcePath(QStringLiteral("resources/Samples")));
        for (const QString& name : samples.entryList(QDir::Files, QDir::Name))
            QTest::addRow("%s", qPrintable(name))
                << QStringLiteral("Samples/") + name << samples.filePath(name);
        QTest::newRow("drag pointer")
            << "drag.ico" << sourcePath(QStringLiteral("resources/drag.ico"));
        QTest::newRow("hand pointer")
            << "HAND-M.CUR" << sourcePath(QStringLiteral("resources/HAND-M.CUR"));
        QTest::newRow("skin") << "x/o.cjs" << sourcePath(QStringLiteral("resources/skin.qss"));
    }
    void shippedFilesInTheDataFolder() {
        QFETCH(QString, installedName);
        QFETCH(QString, source);
        const QByteArray expected = readFile(source);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readFile(installed(QStringLiteral("share/velquist/") + installedName)), expected);
    }

    void iconAtTheUsualSizes() {
        const QDir hicolor(installed(QStringLiteral("share/icons/hicolor")));
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("%1x%1").arg(size);
            const QImage icon(hicolor.filePath(folder + QStringLiteral("/apps/velquist.png")));
            QVERIFY2(!icon.isNull(), qPrintable(folder));
            QCOMPARE(icon.size(), QSize(size, size));
        }
    }

    // The menu entry starts a program that is installed and shows an icon that is.
    void menuEntryNamesInstalledFiles() {
        const QString entry = installed(QStringLiteral("share/applications/%1.desktop").arg(AppId));
        QVERIFY(QFileInfo::exists(entry));
        const QString program =
            desktopEntryValue(entry, QStringLiteral("Exec")).section(u' ', 0, 0);
        QVERIFY2(QFileInfo(installed(QStringLiteral("bin/") + program)).isExecutable(),
                 qPrintable(program));
        const QString icon = desktopEntryValue(entry, QStringLiteral("Icon"));
        QVERIFY2(QFileInfo::exists(
                     installed(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))),
                 qPrintable(icon));

        const QString metainfo = QString::fromUtf8(
            readFile(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId))));
        QVERIFY(metainfo.contains(QStringLiteral("<id>%1</id>").arg(AppId)));
        QVERIFY(metainfo.contains(
            QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(AppId)));
        QVERIFY(metainfo.contains(QStringLiteral("<project_license>MIT</project_license>")));
    }

    // A file manager offers the window for YAML files under every name the type goes by, and
    // passes the chosen files on its command line.
    void menuEntryOpensYamlFiles() {
        const QString entry = installed(QStringLiteral("share/applications/%1.desktop").arg(AppId));
        QCOMPARE(desktopEntryValue(entry, QStringLiteral("Exec")), QStringLiteral("velquist %F"));
        const QStringList types =
            desktopEntryValue(entry, QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
        for (const char* type :
             {"application/yaml", "application/x-yaml", "text/yaml", "text/x-yaml"})
            QVERIFY2(types.contains(QLatin1String(type)), type);
        // Whatever this system's type database calls a .yml file is among them.
        const QMimeType yaml = QMimeDatabase().mimeTypeForFile(QStringLiteral("people.yml"),
                                                               QMimeDatabase::MatchExtension);
        QVERIFY2(types.contains(yaml.name()), qPrintable(yaml.name()));
    }

    // The licence and the change log are where the distribution keeps them, the licence in its
    // machine-readable form.
    void licenceAndChangeLog() {
        const QString copyright =
            QString::fromUtf8(readFile(installed(QStringLiteral("share/doc/velquist/copyright"))));
        QVERIFY2(copyright.startsWith(QStringLiteral(
                     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")),
                 qPrintable(copyright));
        QVERIFY(copyright.contains(QStringLiteral("\nLicense: Expat\n")));
        // The licence's text is the project's LICENSE, line by line.
        const QStringList licence =
            QString::fromUtf8(readFile(sourcePath(QStringLiteral("LICENSE"))))
                .split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(licence.size() > 10);
        qsizetype terms = 0;
        while (terms < licence.size() && !licence[terms].startsWith(QLatin1String("Permission")))
            ++terms;
        QVERIFY(terms < licence.size());
        for (const QString& line : licence.mid(terms))
            QVERIFY2(copyright.contains(QLatin1Char(' ') + line + QLatin1Char('\n')),
                     qPrintable(line));

        const QByteArray changelog =
            gunzipped(installed(QStringLiteral("share/doc/velquist/changelog.gz")));
        QVERIFY2(changelog.startsWith("velquist (" VELQUIST_VERSION ") "), changelog.constData());
    }

    // Each validator must pass without a complaint; where its Debian package is not installed (the
    // set-up script installs it for the tests) the check is skipped.
    void validators_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::newRow("menu entry") << "desktop-file-validate" << QStringList()
                                    << QStringLiteral("share/applications/%1.desktop").arg(AppId);
        QTest::newRow("software-centre description")
            << "appstreamcli" << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net")}
            << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId);
        const QStringList groff{QStringLiteral("-man"), QStringLiteral("-ww"),
                                QStringLiteral("-z")};
        QTest::newRow("manual of velquist-split")
            << "groff" << groff << QStringLiteral("share/man/man1/velquist-split.1.gz");
        QTest::newRow("manual of velquist")
            << "groff" << groff << QStringLiteral("share/man/man1/velquist.1.gz");
    }
    void validators() {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QVERIFY(QFileInfo::exists(installed(file)));
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        // Manuals are installed compressed; the validator reads them as they unpack.
        QTemporaryDir unpacked;
        QString checked = installed(file);
        if (file.endsWith(QLatin1String(".gz"))) {
            checked = unpacked.filePath(QFileInfo(file).completeBaseName());
            QVERIFY(writeFile(checked, gunzipped(installed(file))));
        }
        const ChildRun check = runProgram(program, arguments << checked);
        QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
        // desktop-file-validate and groff name what they dislike but still succeed.
        if (tool != QLatin1String("appstreamcli"))
            QVERIFY2(check.out.isEmpty() && check.err.isEmpty(), qPrintable(check.out + check.err));
    }

    void installedSplitWritesPieces() {
        QTemporaryDir out;
        const QString sample = installed(QStringLiteral("share/velquist/Samples/contacts.yml"));
        const ChildRun split = runProgram(installed(QStringLiteral("bin/velquist-split")),
                                          {QStringLiteral("--tag"), QStringLiteral("firstName"),
                                           QStringLiteral("--out"), out.path(), sample});
        QVERIFY2(split.status == 0, qPrintable(split.err));
        const qsizetype records = readFile(sample).count("firstName:");
        QVERIFY(records >= 2);
        const QDir pieces(out.path());
        QCOMPARE(pieces.entryList(QDir::Files).size(), records);
        for (qsizetype i = 1; i <= records; ++i) {
            const QByteArray piece =
                readFile(pieces.filePath(QStringLiteral("contacts_split%1.yml").arg(i)));
            QVERIFY2(piece.startsWith("---\r\nfirstName:"), piece.constData());
        }
    }

    // The installed window, started as from the menu, records the samples of its data folder at
    // its first start; also for a user whose store holds the record that the build folder's
    // window made (scripts/start.sh), which names the build folder's samples.
    void installedWindowFindsItsSamples_data() {
        QTest::addColumn<bool>("buildFolderRecorded");
        QTest::newRow("a new user") << false;
        QTest::newRow("a user of the build folder's window") << true;
    }
    void installedWindowFindsItsSamples() {
        QFETCH(bool, buildFolderRecorded);
        QTemporaryDir home;
        const QString store = home.filePath(QStringLiteral("config/Harlwick.ini"));
        const auto stored = [&](const QString& key) {
            return QSettings(store, QSettings::IniFormat).value(QStringLiteral("Velquist/") + key);
        };
        if (buildFolderRecorded) {
            const QString buildSamples =
                TestEnvironment::programFolder() + QStringLiteral("/Samples/");
            QStringList paths;
            for (const QString& name : QDir(buildSamples).entryList(QDir::Files, QDir::Name))
                paths.append(buildSamples + name);
            QVERIFY(!paths.isEmpty());
            QSettings planted(store, QSettings::IniFormat);
            planted.setValue(QStringLiteral("Velquist/Snapshot"),
                             ScrambleText(paths.join(u'|'), SampleRecordKey));
            planted.sync();
            QCOMPARE(planted.status(), QSettings::NoError);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           home.filePath(QStringLiteral("config")));
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(installed(QStringLiteral("bin/velquist")), {});
        QVERIFY(window.waitForStarted());
        const auto stop = qScopeGuard([&] {
            window.kill();
            window.waitForFinished();
        });

        // Start-up records the samples before it restores the output folder, which it stores.
        const QString outputFolder = QStringLiteral("Output Folder");
        const bool startedOrEnded = QTest::qWaitFor(
            [&] {
                return stored(outputFolder).isValid() || window.state() == QProcess::NotRunning;
            },
            30000);
        QVERIFY2(startedOrEnded && stored(outputFolder).isValid(),
                 window.readAllStandardError().constData());
        const QString recorded = stored(QStringLiteral("Snapshot")).toString();

        const QString samples = installed(QStringLiteral("share/velquist/Samples/"));
        QStringList expected;
        for (const QString& name : QDir(samples).entryList(QDir::Files, QDir::Name))
            expected.append(samples + name);
        QVERIFY(expected.size() >= 3);
        QCOMPARE(UnscrambleText(recorded, SampleRecordKey).split(u'|'), expected);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
