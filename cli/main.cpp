// velquist-split: the split run from the command line, for batch and headless use.

#include "base/NameBytes.h"
#include "split/PlannedPieceFiles.h"
#include "split/SplitRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef Q_OS_WIN
#include <QDir>
#include <io.h>
#include <string>
#include <system_error>
#include <windows.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

enum ExitStatus { AllSplit = 0, SomeFailed = 1, Refused = 2 };

#ifdef Q_OS_WIN

// Windows gives the arguments as UTF-16, exactly as names are held; only a surrogate that is not
// half of a pair is no text.
constexpr char NameEncoding[] = "UTF-16";

bool HoldsRawBytes(const QString& text) {
    return HoldsUnpairedSurrogate(text);
}

// The text as it can be shown on a terminal and read back: an unpaired surrogate, and control
// characters such as ESC or BEL, as \xHH.
QString Printable(const QString& text) {
    return EscapedName(NameBytesOf(text));
}

#else

constexpr char NameEncoding[] = "UTF-8";

// An argument's bytes as text. Bytes that are not UTF-8 become lone surrogates U+DC80 to U+DCFF,
// which no UTF-8 text decodes to, so such an argument is told apart and never opens a look-alike.
QString ArgumentText(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const auto available = qsizetype(std::strlen(bytes));
    QString text;
    for (qsizetype i = 0; i < available;) {
        const qsizetype length = Utf8SequenceLength(b + i, available - i);
        if (length == 0) {
            text += QChar(char16_t(0xDC00 + b[i]));
            ++i;
            continue;
        }
        text += QString::fromUtf8(bytes + i, length);
        i += length;
    }
    return text;
}

bool IsRawByte(const QString& text, qsizetype i) {
    const char16_t c = text[i].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

bool HoldsRawBytes(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsRawByte(text, i))
            return true;
    return false;
}

// The text as it can be shown on a terminal and read back: the bytes an argument held, and
// control characters such as ESC or BEL, as \xHH.
QString Printable(const QString& text) {
    QByteArray bytes;
    qsizetype textStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsRawByte(text, i))
            continue;
        bytes += QStringView(text).sliced(textStart, i - textStart).toUtf8();
        if (i < text.size())
            bytes += char(text[i].unicode() - 0xDC00);
        textStart = i + 1;
    }
    return EscapedName(bytes);
}

#endif

void printError(const QString& text) {
    std::fputs((QStringLiteral("velquist-split: ") + Printable(text) + u'\n').toUtf8().constData(),
               stderr);
}

#ifdef Q_OS_WIN

// The full path of a FILE as given, as the system makes it: a relative one behind the working
// folder ("\\x" behind its drive), and ".." resolved as the system itself resolves it when it
// opens a path. Answers a refusal instead when that cannot be done.
QString FullPath(const QString& file, QString& refusal) {
    if (file.isEmpty())
        return file;
    const QString given = QDir::toNativeSeparators(file);
    const auto* name = reinterpret_cast<const wchar_t*>(given.utf16());
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(name, DWORD(full.size()), full.data(), nullptr);
        if (length == 0) {
            refusal = QStringLiteral("Cannot split \"%1\": it cannot be made a full path (%2).")
                          .arg(given, QString::fromStdString(
                                          std::system_category().message(int(GetLastError()))));
            return given;
        }
        if (length < full.size()) {
            full.resize(length);
            return QString::fromStdWString(full);
        }
        full.resize(length);
    }
}

#else

// The full path of a FILE as given: a relative one behind the working folder, with ".." left for
// the file system to follow (through links, as it does), never tidied away as text. Answers a
// refusal instead when that cannot be done.
QString FullPath(const QString& file, QString& refusal) {
    if (file.isEmpty() || file.startsWith(u'/'))
        return file;
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    if (!folder) {
        refusal = QStringLiteral("Cannot split \"%1\": the working folder cannot be read to make "
                                 "it a full path (%2).")
                      .arg(file, QString::fromLocal8Bit(std::strerror(errno)));
        return file;
    }
    QString path = ArgumentText(folder.get());
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + file;
}

#endif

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
        std::fputs((Printable(path) + u'\t' + QString::number(bytes) + u'\n').toUtf8().constData(),
                   stdout);
    }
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
        if (!isatty(fileno(stderr)) || progressText_ == SplitMessages::RestText)
            return;
        std::fflush(stdout);
        std::fprintf(stderr, "\r\033[K%3d%% %s", percent_,
                     Printable(progressText_).toUtf8().constData());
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

#ifdef Q_OS_WIN
    // The arguments as the system holds them, in UTF-16; the 8-bit ones in argv lose what the code
    // page has no character for. Pieces are listed in UTF-8, on the console too.
    const QStringList arguments = QCoreApplication::arguments();
    SetConsoleOutputCP(CP_UTF8);
#else
    // Qt's own list of arguments turns bytes that are not UTF-8 into U+FFFD, which could name a
    // different file; the bytes are read here instead.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(ArgumentText(argv[i]));
#endif
    if (!parser.parse(arguments)) {
        printError(parser.errorText() + QStringLiteral(" (see --help)"));
        return Refused;
    }
    // Printed here rather than by the parser, which shows them in a message box on Windows when
    // no console window is at hand, as under a service or a script's pipe.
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

    CommandLine commandLine;
    for (const QString& file : parser.positionalArguments()) {
        QString refusal;
        // Entries are full paths, so pieces written beside a file land in that file's folder.
        const QString path = FullPath(file, refusal);
        if (refusal.isEmpty() && HoldsRawBytes(path))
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
    commandLine.outputFolder = parser.value(outOption);
    commandLine.listPieces = parser.isSet(dryRunOption) || parser.isSet(verboseOption);
    for (const auto& [what, text] : {std::pair{"the folder", commandLine.outputFolder},
                                     std::pair{"the tag", commandLine.tag}}) {
        if (HoldsRawBytes(text)) {
            printError(QStringLiteral("Cannot use %1 \"%2\": it is not valid %3.")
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
    std::fflush(stdout);
    if (outcome != SplitOutcome::Finished) {
        if (!commandLine.lastMessage().isEmpty())
            printError(commandLine.lastMessage());
        return Refused;
    }
    return run.failedFiles() > 0 ? SomeFailed : AllSplit;
}
