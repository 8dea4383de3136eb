// velquist-split: the split run from the command line, for batch and headless use.

#include "base/NameBytes.h"
#include "base/PathSeparator.h"
#include "base/SystemFiles.h"
#include "split/SplitRun.h"
#include "split/write/PlannedPieceFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

enum ExitStatus { AllSplit = 0, SomeFailed = 1, Refused = 2 };

void printError(const QString& text) {
    std::fputs(
        (QStringLiteral("velquist-split: ") + PrintableText(text) + u'\n').toUtf8().constData(),
        stderr);
}

// The full path of a FILE as given: a relative one behind the working folder, with ".." left for
// the file system to follow (through links, as it does), never tidied away as text. Answers a
// refusal instead when that cannot be done.
QString FullPath(const QString& file, QString& refusal) {
    if (file.isEmpty() || file.startsWith(PathSeparator))
        return file;
    std::error_code error;
    QString path = WorkingFolder(error);
    if (error) {
        refusal = QStringLiteral("Cannot split \"%1\": the working folder cannot be read to make "
                                 "it a full path (%2).")
                      .arg(file, QString::fromLocal8Bit(error.message()));
        return file;
    }
    if (!path.endsWith(PathSeparator))
        path += PathSeparator;
    return path + file;
}

// The options of one command line, answered to the run as the window's controls would be.
class CommandLine final : public SplitInputs, public SplitReporter {
public:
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
    QString outputFolderText() const override { return outputFolder; }
    QString tagText() const override { return tag; }
    bool splitAtEachTag() const override { return !everyGiven; }
    bool splitEveryXthTag() const override { return everyGiven; }
    QString xText() const override { return every; }
    bool saveToOutputFolder() const override { return outputFolderGiven; }
    bool saveBesideInput() const override { return !outputFolderGiven; }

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
        printError(error.description);
    }
    // One line a piece: its path, a tab, its size in bytes.
    void pieceFinished(const QString& path, std::int64_t bytes) override {
        if (!listPieces)
            return;
        clearProgressLine();
        std::fputs(
            (PrintableText(path) + u'\t' + QString::number(bytes) + u'\n').toUtf8().constData(),
            stdout);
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
        std::fflush(stdout);
        std::fprintf(stderr, "\r\033[K%3d%% %s", percent_,
                     PrintableText(progressText_).toUtf8().constData());
        std::fflush(stderr);
        progressShown_ = true;
    }

    QString lastMessage_;
    QString progressText_;
    int percent_ = 0;
    bool progressShown_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velquist-split"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELQUIST_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Splits YAML files into numbered pieces at the lines that hold TAG:.\n"
                       "With --dry-run or --verbose, each piece is one line on standard output: "
                       "its path, a tab, its size in bytes (control characters and bytes that are "
                       "not UTF-8 show as \\xHH).\n"
                       "Exit status: 0 every file split, 1 a file could not be read or a piece "
                       "not written, 2 nothing done (no files, no tag, missing folder, bad x)."));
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

    // Qt's own list of arguments turns bytes that are not UTF-8 into U+FFFD, which could name a
    // different file; the bytes are read here instead.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(TextKeepingBytes(QByteArray(argv[i])));
    if (!parser.parse(arguments)) {
        printError(parser.errorText() + QStringLiteral(" (see --help)"));
        return Refused;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(AllSplit);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    CommandLine commandLine;
    for (const QString& file : parser.positionalArguments()) {
        QString refusal;
        // Entries are full paths, so pieces written beside a file land in that file's folder.
        const QString path = FullPath(file, refusal);
        if (refusal.isEmpty() && HoldsKeptBytes(path))
            refusal = QStringLiteral("Cannot split \"%1\": its name is not valid UTF-8, and a file "
                                     "is only ever opened by its exact name.")
                          .arg(path);
        commandLine.files.append(path);
        commandLine.refusals.append(refusal);
    }
    commandLine.tag = parser.value(tagOption);
    commandLine.everyGiven = parser.isSet(everyOption);
    commandLine.every = parser.value(everyOption);
    commandLine.outputFolderGiven = parser.isSet(outOption);
    commandLine.outputFolder = parser.value(outOption);
    commandLine.listPieces = parser.isSet(dryRunOption) || parser.isSet(verboseOption);
    for (const auto& [what, text] : {std::pair{"the folder", commandLine.outputFolder},
                                     std::pair{"the tag", commandLine.tag}}) {
        if (HoldsKeptBytes(text)) {
            printError(QStringLiteral("Cannot use %1 \"%2\": it is not valid UTF-8.")
                           .arg(QLatin1String(what), text));
            return Refused;
        }
    }

    SplitRun run(commandLine, commandLine);
    PlannedPieceFiles planned;
    if (parser.isSet(dryRunOption))
        run.setPieceFiles(planned);
    const SplitOutcome outcome = run.run();
    commandLine.clearProgressLine();
    std::fflush(stdout);
    if (outcome != SplitOutcome::Finished) {
        if (!commandLine.lastMessage().isEmpty())
            printError(commandLine.lastMessage());
        return Refused;
    }
    return run.failedFiles() > 0 ? SomeFailed : AllSplit;
}
