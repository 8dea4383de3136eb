#include "SplitRun.h"

#include "LineReader.h"
#include "Paths.h"
#include "TextFile.h"
#include "base/Failure.h"
#include "base/NumberText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// Inside a long piece the run lets its front end handle events at least this often.
constexpr auto YieldInterval = std::chrono::milliseconds(50);
// Lines between two looks at the clock.
constexpr int LinesPerClockCheck = 1024;

// The failure of one input file: reported once, with the step it happened at, and the rest of
// the file is left alone.
struct FileFailure {
    int line;
    QString description;
};

// The front end went away during the run.
struct RunAbandoned {};

template <typename Unit> struct Texts;
template <> struct Texts<char> {
    static constexpr std::string_view separator = "---";
    static constexpr std::string_view header = "---\r\n";
};
template <> struct Texts<char16_t> {
    static constexpr std::u16string_view separator = u"---";
    static constexpr std::u16string_view header = u"---\r\n";
};

} // namespace

class SplitRun::FileCutter {
public:
    FileCutter(SplitRun& run, const QString& path, int x, int k, int n)
        : run_(run), path_(path), base_(RemoveExtension(GetFileName(path))), x_(x), k_(k), n_(n) {}

    // Cuts one input file into its pieces. Throws FileFailure or RunAbandoned.
    void cut() {
        std::optional<TextFileReader> reader;
        try {
            reader.emplace(path_);
        } catch (const Failure& failure) {
            throw FileFailure{132, failure.description()};
        }
        reader_ = &*reader;
        if (reader->format() == TextFormat::Unicode)
            cutLines<char16_t>();
        else
            cutLines<char>();
    }

private:
    template <typename Unit> void cutLines() {
        LineReader<Unit> lines(*reader_, run_.in_.tagText());
        TextFileWriter<Unit> piece;
        std::int64_t pieceNumber = 1;
        std::int64_t tagsInPiece = 0;
        lastYield_ = Clock::now();
        startPiece(piece, lines, pieceNumber);

        std::basic_string_view<Unit> line;
        bool isTagLine = false;
        int linesToClockCheck = LinesPerClockCheck;
        while (nextLine(lines, line, isTagLine)) {
            if (isTagLine) {
                if (tagsInPiece == x_) {
                    // This tag line opens the next piece.
                    finishPiece(piece);
                    ++pieceNumber;
                    tagsInPiece = 0;
                    startPiece(piece, lines, pieceNumber);
                }
                ++tagsInPiece;
            }
            if (line != Texts<Unit>::separator)
                writeLine(piece, line);
            if (--linesToClockCheck == 0) {
                linesToClockCheck = LinesPerClockCheck;
                if (Clock::now() - lastYield_ >= YieldInterval) {
                    yield();
                    lines.setTag(run_.in_.tagText());
                }
            }
        }
        finishPiece(piece);
    }

    template <typename Unit>
    bool nextLine(LineReader<Unit>& lines, std::basic_string_view<Unit>& line, bool& isTagLine) {
        try {
            return lines.next(line, isTagLine);
        } catch (const Failure& failure) {
            throw FileFailure{132, failure.description()};
        }
    }

    template <typename Unit>
    void startPiece(TextFileWriter<Unit>& piece, LineReader<Unit>& lines, std::int64_t number) {
        yield();
        lines.setTag(run_.in_.tagText());
        const QString out = run_.pieceFileName(path_, base_, number);
        if (out.isEmpty())
            throw FileFailure{148, QStringLiteral("No output folder is chosen for the pieces of "
                                                  "\"%1\".")
                                       .arg(path_)};
        try {
            piece.start(out, reader_->identity());
            piece.append(Texts<Unit>::header);
        } catch (const Failure& failure) {
            throw FileFailure{148, failure.description()};
        }
    }

    template <typename Unit>
    void writeLine(TextFileWriter<Unit>& piece, std::basic_string_view<Unit> line) {
        try {
            piece.appendLine(line);
        } catch (const Failure& failure) {
            throw FileFailure{158, failure.description()};
        }
    }

    template <typename Unit> void finishPiece(TextFileWriter<Unit>& piece) {
        try {
            piece.finish();
        } catch (const Failure& failure) {
            throw FileFailure{158, failure.description()};
        }
    }

    void yield() {
        run_.showProgress(k_, n_, reader_->bytesRead(), reader_->size());
        if (!run_.out_.yield())
            throw RunAbandoned{};
        lastYield_ = Clock::now();
    }

    SplitRun& run_;
    const QString& path_;
    const QString base_; // the input's name without its extension, which every piece carries
    const int x_;
    const int k_;
    const int n_;
    TextFileReader* reader_ = nullptr;
    Clock::time_point lastYield_;
};

SplitRun::SplitRun(const SplitInputs& inputs, SplitReporter& reporter)
    : in_(inputs), out_(reporter) {}

SplitOutcome SplitRun::run() {
    if (splitting_) // [100]
        return SplitOutcome::AlreadyRunning;
    splitting_ = true; // [102]
    failedFiles_ = 0;
    progress_ = 0;
    SplitOutcome outcome = SplitOutcome::Refused;
    if (const std::optional<int> x = checkedX())
        outcome = splitEntries(*x);
    splitting_ = false; // [200]
    return outcome;
}

std::optional<int> SplitRun::checkedX() {
    if (in_.entryCount() == 0) { // [104]
        out_.showMessage(SplitMessages::NoFiles);
        return std::nullopt;
    }
    const bool folderExists = IsExistingFolder(in_.outputFolderText()); // [106]
    if (!folderExists && !in_.saveBesideInput()) {
        out_.showMessage(SplitMessages::NoFolder);
        return std::nullopt;
    }
    if (in_.tagText().isEmpty()) { // [108]
        out_.showMessage(SplitMessages::NoTag);
        return std::nullopt;
    }
    if (!in_.saveToOutputFolder() && !in_.saveBesideInput()) {
        out_.showMessage(SplitMessages::NoOutputChoice);
        return std::nullopt;
    }
    int x = 0;
    if (in_.splitAtEachTag()) {          // [110]
        x = 1;                           // [112]
    } else if (in_.splitEveryXthTag()) { // [114]
        try {
            x = ConvertToInteger16(in_.xText()); // [116]
        } catch (const Failure& failure) {
            out_.reportError({failure.description(), 116});
            return std::nullopt;
        }
    }
    if (x < 1) {
        out_.showMessage(SplitMessages::BadX);
        return std::nullopt;
    }
    return x;
}

SplitOutcome SplitRun::splitEntries(int x) {
    const int n = in_.entryCount(); // [118]
    bool abandoned = false;
    for (int k = 1; k <= n && !abandoned; ++k) {
        if (k > in_.entryCount()) { // [120]
            out_.reportError({QStringLiteral("Entry %1 is no longer in the list.").arg(k), 120});
            ++failedFiles_;
            continue;
        }
        const QString path = in_.entryText(k);
        showProgress(k, n, 0, 1);                                                  // [122]
        out_.setProgressText(SplitMessages::ProcessingPrefix + GetFileName(path)); // [124]
        if (!out_.yield()) {                                                       // [126]
            abandoned = true;
            break;
        }
        out_.setBusy(true); // [128]
        try {
            FileCutter(*this, path, x, k, n).cut(); // [130]-[182]
        } catch (const FileFailure& failure) {
            out_.reportError({failure.description, failure.line});
            ++failedFiles_;
        } catch (const RunAbandoned&) {
            abandoned = true;
        }
    }
    out_.setBusy(false);                           // [186]
    out_.setProgress(0);                           // [188]
    out_.setProgressText(SplitMessages::RestText); // [190]
    if (abandoned)
        return SplitOutcome::Abandoned;
    out_.showMessage(SplitMessages::Done); // [192]
    return SplitOutcome::Finished;
}

// The share of the whole run that is done: the files before entry k, and the part of entry k
// read so far. It never goes back within a run.
void SplitRun::showProgress(int k, int n, std::int64_t bytesDone, std::int64_t bytesTotal) {
    const double fileShare =
        bytesTotal > 0 ? std::min(1.0, double(bytesDone) / double(bytesTotal)) : 0.0;
    const int percent = std::clamp(int(std::floor((k - 1 + fileShare) * 100.0 / n)), 0, 100);
    if (percent > progress_) {
        progress_ = percent;
        out_.setProgress(percent);
    }
}

QString SplitRun::pieceFileName(const QString& path, const QString& base,
                                std::int64_t number) const {
    QString stem;
    if (in_.saveToOutputFolder())                                                        // [140]
        stem = CollapseDoubledSeparators(in_.outputFolderText() + PathSeparator + base); // [142]
    else if (in_.saveBesideInput())                                                      // [144]
        stem = CollapseDoubledSeparators(GetFolderPath(path) + PathSeparator + base);    // [146]
    else
        return QString();
    return stem + QStringLiteral("_split") + QString::number(number) + QStringLiteral(".yml");
}
