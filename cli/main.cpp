// velquist-split: the split run from the command line, for batch and headless use.

#include "base/NameBytes.h"
#include "base/PathSeparator.h"
#include "base/SystemFiles.h"
#include "split/SplitRun.h"
#include "split/write/PlannedPieceFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

enum ExitStatus { AllSplit = 0, SomeFailed = 1, Refused = 2 };

// Standard output, where the pieces are listed, and standard error, where failures are told.
// Whatever is listed is flushed before a message goes to standard error, so that a log of both
// keeps the order of events. A listing that cannot be written is told once, and fails the run.
class Console {
public:
    explicit Console(bool outputOpen) : outputOpen_(outputOpen) {}

    void list(const QString& line) {
        if (listingFailed_)
            return;
        if (!outputOpen_)
            return failListing(std::make_error_code(std::errc::bad_file_descriptor));
        if (std::fputs(line.toUtf8().constData(), stdout) == EOF)
            failListing(std::error_code(errno, std::generic_category()));
    }
    void flushListing() {
        if (!listingFailed_ && outputOpen_ && std::fflush(stdout) != 0)
            failListing(std::error_code(errno, std::generic_category()));
    }
    void printError(const QString& text) {
        flushListing();
        std::fputs(
            (QStringLiteral("velquist-split: ") + PrintableText(text) + u'\n').toUtf8().constData(),
            stderr);
        // Windows buffers standard error too when it is no console, which would hold the message
        // back behind pieces listed later.
        std::fflush(stderr);
    }
    bool listingFailed() const { return listingFailed_; }

private:
    void failListing(const std::error_code& error) {
        listingFailed_ = true;
        printError(QStringLiteral("Cannot write the list of pieces to standard output: %1")
                       .arg(QString::fromLocal8Bit(error.message())));
    }

    bool outputOpen_;
    bool listingFailed_ = false;
};

#ifdef Q_OS_WIN

// Windows names are UTF-16, the arguments too.
constexpr char NameEncoding[] = "UTF-16";

// A path typed with "/", which Windows takes for the separator too, with the program's own.
QString AsPath(const QString& text) {
    QString path = text;
    return path.replace(u'/', PathSeparator);
}

// "C:\\..." or the network form "\\\\server\\share\\...".
bool IsFullPath(const QString& file) {
    return (file.size() >= 3 && file[1] == u':' && file[2] == PathSeparator) ||
           file.startsWith(QString(2, PathSeparator));
}

// "C:" of "C:\\work", "\\\\server\\share" of "\\\\server\\share\\work".
QString DriveOf(const QString& folder) {
    if (folder.size() >= 2 && folder[1] == u':')
        return folder.left(2);
    return folder.section(PathSeparator, 0, 3);
}

#else

constexpr char NameEncoding[] = "UTF-8";

QString AsPath(const QString& text) {
    return text;
}

bool IsFullPath(const QString& file) {
    return file.startsWith(PathSeparator);
}

#endif

// The full path of a FILE as given: a relative one behind the working folder, with ".." left for
// the file system to follow (through links, as it does), never tidied away as text. Answers a
// refusal instead when that cannot be done.
QString FullPath(const QString& file, QString& refusal) {
    if (file.isEmpty() || IsFullPath(file))
        return file;
    std::error_code error;
    QString path = WorkingFolder(error);
    if (error) {
        refusal = QStringLiteral("Cannot split \"%1\": the working folder cannot be read to make "
                                 "it a full path (%2).")
                      .arg(file, QString::fromLocal8Bit(error.message()));
        return file;
    }
#ifdef Q_OS_WIN
    // "\\data\\a.yml" is on the working folder's drive.
    if (file.startsWith(PathSeparator))
        return DriveOf(path) + file;
#endif
    if (!path.endsWith(PathSeparator))
        path += PathSeparator;
    return path + file;
}

// The options of one command line, answered to the run as the window's controls would be.
class CommandLine final : public SplitInputs, public SplitReporter {
public:
    explicit CommandLine(Console& console) : console_(console) {}

    QStringList files;
    QStringList refusals; // beside files: why a file cannot be opened, or empty
    QString tag;
    QString every;
    bool everyGiven = false;
    QString outputFolder;
    bool outputFolderGiven = false;
    bool listPieces = false; // --dry-run or --verbose

    int entryCount() const override { return int(files.size()); }
    QString entryText(int k) const override { return files.at(k - 1); }
    QString entryRefusal(int k) const override { return refusals.at(k - 1); }
    std::optional<std::uint64_t> entryChanges() const override { return 0; } // never changes
    QString outputFolderText() const override { return outputFolder; }
    QString tagText() const override { return tag; }
    bool splitAtEachTag() const override { return !everyGiven; }
    bool splitEveryXthTag() const override { return everyGiven; }
    QString xText() const override { return every; }
    bool saveToOutputFolder() const override { return outputFolderGiven; }
    bool saveBesideInput() const override { return !outputFolderGiven; }
    QString clashAdvice() const override {
        return QStringLiteral("Leave out --out, so that the pieces of each file stay beside it.");
    }

    void setProgress(int percent) override {
        percent_ = percent;
        showProgressLine();
    }
    void setProgressText(const QString& text) override {
        progressText_ = text;
        showProgressLine();
    }
    void setBusy(bool) override {}
    // Only a refusal is worth a line: "Done" is what silence says.
    void showMessage(const QString& text) override { lastMessage_ = text; }
    void reportError(const StepError& error) override {
        clearProgressLine();
        console_.printError(error.description);
    }
    // One line a piece: its path, a tab, its size in bytes.
    void pieceFinished(const QString& path, std::int64_t bytes) override {
        if (!listPieces)
            return;
        clearProgressLine();
        console_.list(PrintableText(path) + u'\t' + QString::number(bytes) + u'\n');
    }
    bool listsFinishedPieces() const override { return listPieces; }
    bool yield() override { return true; }
    bool turnDue() override { return false; }

    const QString& lastMessage() const { return lastMessage_; }
    void clearProgressLine() {
        if (progressShown_)
            std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }

private:
    void showProgressLine() {
        if (!StandardErrorIsTerminal() || progressText_ == SplitMessages::RestText)
            return;
        console_.flushListing();
        std::fprintf(stderr, "\r\033[K%3d%% %s", percent_,
                     PrintableText(progressText_).toUtf8().constData());
        std::fflush(stderr);
        progressShown_ = true;
    }

    Console& console_;
    QString lastMessage_;
    QString progressText_;
    int percent_ = 0;
    bool progressShown_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    Console console(KeepStandardStreamsApart());
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velquist-split"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELQUIST_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Splits YAML files into numbered pieces at the lines that hold TAG:.\n"
                       "With --dry-run or --verbose, each piece is one line on standard output: "
                       "its path, a tab, its size in bytes (control characters and bytes that are "
                       "not UTF-8 show as \\xHH).\n"
                       "Exit status: 0 every file split, 1 a file could not be read, a piece not "
                       "written or the list not written, 2 nothing done (no files, no tag, missing "
                       "folder, bad x)."));
    const QCommandLineOption tagOption(
        QStringLiteral("tag"), QStringLiteral("Cut at lines holding TAG: (any letter case)."),
        QStringLiteral("TAG"));
    const QCommandLineOption everyOption(
        QStringLiteral("every"),
        QStringLiteral("Cut at every X-th tag line (1 to 32767); default: at every tag line."),
        QStringLiteral("X"));
    const QCommandLineOption outOption(
        QStringLiteral("out"),
        QStringLiteral("Write the pieces into DIR; default: beside each input file."),
        QStringLiteral("DIR"));
    const QCommandLineOption dryRunOption(
        QStringLiteral("dry-run"),
        QStringLiteral("List the pieces the run would write, and write nothing."));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("List each piece as it is written."));
    parser.addOptions({tagOption, everyOption, outOption, dryRunOption, verboseOption});
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Files to split, in order."),
                                 QStringLiteral("FILE..."));

#ifdef Q_OS_WIN
    // The arguments as the system holds them, in UTF-16; the 8-bit ones in argv lose what the
    // code page has no character for.
    const QStringList arguments = QCoreApplication::arguments();
#else
    // Qt's own list of arguments turns bytes that are not UTF-8 into U+FFFD, which could name a
    // different file; the bytes are read here instead.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(TextKeepingBytes(QByteArray(argv[i])));
#endif
    if (!parser.parse(arguments)) {
        console.printError(parser.errorText() + QStringLiteral(" (see --help)"));
        return Refused;
    }
    // Printed here rather than by the parser, which shows them in a message box on Windows when
    // no console window is at hand, as under a script's pipe.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return AllSplit;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::fputs((QCoreApplication::applicationName() + u' ' +
                    QCoreApplication::applicationVersion() + u'\n')
                       .toUtf8()
                       .constData(),
                   stdout);
        return AllSplit;
    }

    CommandLine commandLine(console);
    for (const QString& file : parser.positionalArguments()) {
        QString refusal;
        // Entries are full paths, so pieces written beside a file land in that file's folder.
        const QString path = FullPath(AsPath(file), refusal);
        if (refusal.isEmpty() && HoldsKeptBytes(path))
            refusal = QStringLiteral("Cannot split \"%1\": its name is not valid %2, and a file is "
                                     "only ever opened by its exact name.")
                          .arg(path, QLatin1String(NameEncoding));
        commandLine.files.append(path);
        commandLine.refusals.append(refusal);
    }
    commandLine.tag = parser.value(tagOption);
    commandLine.everyGiven = parser.isSet(everyOption);
    commandLine.every = parser.value(everyOption);
    commandLine.outputFolderGiven = parser.isSet(outOption);
    commandLine.outputFolder = AsPath(parser.value(outOption));
    commandLine.listPieces = parser.isSet(dryRunOption) || parser.isSet(verboseOption);
    for (const auto& [what, text] : {std::pair{"the folder", commandLine.outputFolder},
                                     std::pair{"the tag", commandLine.tag}}) {
        if (HoldsKeptBytes(text)) {
            console.printError(QStringLiteral("Cannot use %1 \"%2\": it is not valid %3.")
                                   .arg(QLatin1String(what), text, QLatin1String(NameEncoding)));
            return Refused;
        }
    }

    SplitRun run(commandLine, commandLine);
    PlannedPieceFiles planned;
    if (parser.isSet(dryRunOption))
        run.setPieceFiles(planned);
    const SplitOutcome outcome = run.run();
    commandLine.clearProgressLine();
    console.flushListing();
    if (outcome != SplitOutcome::Finished) {
        if (!commandLine.lastMessage().isEmpty())
            console.printError(commandLine.lastMessage());
        return Refused;
    }
    return run.failedFiles() > 0 || console.listingFailed() ? SomeFailed : AllSplit;
}
