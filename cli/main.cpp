// velquist-split: the split run from the command line, for batch and headless use.

#include "split/SplitRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

enum ExitStatus { AllSplit = 0, SomeFailed = 1, Refused = 2 };

void printError(const QString& text) {
    std::fputs(qPrintable(QStringLiteral("velquist-split: ") + text + u'\n'), stderr);
}

// The options of one command line, answered to the run as the window's controls would be.
class CommandLine final : public SplitInputs, public SplitReporter {
public:
    QStringList files;
    QString tag;
    QString every;
    bool everyGiven = false;
    QString outputFolder;
    bool outputFolderGiven = false;

    int entryCount() const override { return int(files.size()); }
    QString entryText(int k) const override { return files.at(k - 1); }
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
    bool yield() override { return true; }

    const QString& lastMessage() const { return lastMessage_; }
    void clearProgressLine() {
        if (progressShown_)
            std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }

private:
    void showProgressLine() {
        if (!isatty(fileno(stderr)) || progressText_ == SplitMessages::RestText)
            return;
        std::fprintf(stderr, "\r\033[K%3d%% %s", percent_, qPrintable(progressText_));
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
    parser.addOptions({tagOption, everyOption, outOption});
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Files to split, in order."),
                                 QStringLiteral("FILE..."));

    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText() + QStringLiteral(" (see --help)"));
        return Refused;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(AllSplit);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    CommandLine commandLine;
    // Entries are full paths, so pieces written beside a file land in that file's folder.
    for (const QString& file : parser.positionalArguments())
        commandLine.files.append(QFileInfo(file).absoluteFilePath());
    commandLine.tag = parser.value(tagOption);
    commandLine.everyGiven = parser.isSet(everyOption);
    commandLine.every = parser.value(everyOption);
    commandLine.outputFolderGiven = parser.isSet(outOption);
    commandLine.outputFolder = parser.value(outOption);

    SplitRun run(commandLine, commandLine);
    const SplitOutcome outcome = run.run();
    commandLine.clearProgressLine();
    if (outcome != SplitOutcome::Finished) {
        if (!commandLine.lastMessage().isEmpty())
            printError(commandLine.lastMessage());
        return Refused;
    }
    return run.failedFiles() > 0 ? SomeFailed : AllSplit;
}
