// Times the real window on the offscreen platform, driven through its buttons and its dialog layer
// as a user drives it, against command-line tools doing the same work, measured in the same run
// and in turns, so that both meet the same machine and the same file cache:
//  - "Add All YAML File(s) In Folder" on a folder tree, against find listing the same files;
//  - "Start Splitting" over the files of a folder (added with the same button), against
//    velquist-split on the same files in the same order (through xargs, in as few batches as the
//    argument limit allows, when there are too many files for one command line); and the longest
//    time the window's event loop waited for its turn while it split them.
// Usage: velquist-window-bench SPLIT FIND_TREE BIG_FOLDER SMALL_TREE MANY_TREE OUT RUNS
// Prints one row per measurement: the medians and their ratio.

#include "app/Form1.h"
#include "input/InputList.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const QString& text) {
    std::fprintf(stderr, "velquist-window-bench: %s\n", qPrintable(text));
    std::exit(1);
}

template <typename Action> double secondsOf(Action&& action) {
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs a program with its output thrown away, as a shell would time it, its input read from
// `input` when given; fails unless it exits 0.
void runProgram(const QStringList& arguments, const QString& input = QString()) {
    std::vector<std::string> storage;
    for (const QString& argument : arguments)
        storage.push_back(QFile::encodeName(argument).toStdString());
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const QByteArray inputName = QFile::encodeName(input);
    if (!input.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 0, inputName.constData(), O_RDONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        fail(QStringLiteral("cannot start %1").arg(arguments.first()));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("%1 failed").arg(arguments.join(u' ')));
}

void emptyFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot make %1").arg(folder));
}

QStringList entriesOf(const InputList& list) {
    QStringList entries;
    for (int k = 1; k <= list.entryCount(); ++k)
        entries.append(list.entryText(k));
    return entries;
}

// The longest time between two turns of the event loop while the window is busy: a timer without
// a delay fires at every turn, so the time between two firings is how long input and repaints
// waited.
class TurnGaps {
public:
    TurnGaps() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
    }
    void start() {
        last_ = Clock::now();
        timer_.start(0);
    }
    void stop() {
        turn();
        timer_.stop();
    }
    double longestSeconds() const { return longest_; }

private:
    void turn() {
        const auto now = Clock::now();
        longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }

    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

// The window as the user has it: loaded, shown, every dialog answered by the dialog layer.
class Window {
public:
    Window() {
        form_.show();
        if (!QTest::qWaitForWindowExposed(&form_))
            fail(QStringLiteral("the window was not exposed"));
        expectShown({});
    }

    void clearList() {
        QTest::mouseClick(form_.PushButton9, Qt::LeftButton);
        if (form_.ListView1->entryCount() != 0)
            fail(QStringLiteral("the list was not cleared"));
    }

    // "Clear List", then "Add All YAML File(s) In Folder" on folder. Returns the seconds the add
    // took, from the click until the button's handler returned.
    double addFolder(const QString& folder) {
        clearList();
        DialogsForTesting::chooseNextFolder(folder);
        const double seconds =
            secondsOf([&] { QTest::mouseClick(form_.PushButton8, Qt::LeftButton); });
        expectShown({DialogsForTesting::Shown::BrowseFolder});
        return seconds;
    }

    // Split at the tag's every x-th line (x 1: at each tag) into out.
    void chooseSplit(int x, const QString& out) {
        form_.Text2->setText(QStringLiteral("firstName"));
        if (x == 1) {
            QTest::mouseClick(form_.Option1, Qt::LeftButton);
        } else {
            QTest::mouseClick(form_.Option2, Qt::LeftButton);
            form_.Text3->setText(QString::number(x));
        }
        QTest::mouseClick(form_.Option3, Qt::LeftButton);
        form_.Text1->setText(out + u'/');
    }

    // "Start Splitting", until "Done" is shown; or, on an empty list, until "No files added." is.
    // The turns of the event loop meanwhile go to `gaps` when given.
    double split(TurnGaps* gaps = nullptr) {
        const bool empty = form_.ListView1->entryCount() == 0;
        if (gaps != nullptr)
            gaps->start();
        const double seconds =
            secondsOf([&] { QTest::mouseClick(form_.PushButton10, Qt::LeftButton); });
        if (gaps != nullptr)
            gaps->stop();
        const QList<DialogsForTesting::Shown> shown = DialogsForTesting::takeShown();
        const QString expected = empty ? QStringLiteral("No files added.") : QStringLiteral("Done");
        if (shown.size() != 1 || shown.first().text != expected)
            fail(QStringLiteral("the run showed %1 box(es), the first: %2")
                     .arg(shown.size())
                     .arg(shown.isEmpty() ? QString() : shown.first().text));
        return seconds;
    }

    QStringList entries() const { return entriesOf(*form_.ListView1); }

private:
    static void expectShown(const QList<DialogsForTesting::Shown::Kind>& kinds) {
        const QList<DialogsForTesting::Shown> shown = DialogsForTesting::takeShown();
        QList<DialogsForTesting::Shown::Kind> seen;
        for (const DialogsForTesting::Shown& box : shown)
            seen.append(box.kind);
        if (seen != kinds)
            fail(
                QStringLiteral("unexpected box: %1").arg(shown.isEmpty() ? "" : shown.last().text));
    }

    Form1 form_;
};

struct Timings {
    std::vector<double> window;
    std::vector<double> reference;
    double longestGap = 0; // between two turns of the window's event loop, over all runs
};

// The window's add of a folder tree against find listing the same files.
Timings timeFolderAdd(Window& window, const QString& tree, int runs) {
    Timings timings;
    const QStringList find = {QStringLiteral("find"),   tree,
                              QStringLiteral("-type"),  QStringLiteral("f"),
                              QStringLiteral("-iname"), QStringLiteral("*.yml")};
    window.addFolder(tree);
    runProgram(find);
    for (int run = 0; run < runs; ++run) {
        timings.window.push_back(window.addFolder(tree));
        timings.reference.push_back(secondsOf([&] { runProgram(find); }));
    }
    return timings;
}

// How velquist-split is given the files: all on its command line, or through xargs, which
// starts it once for as many files as one command line takes.
enum class Batches { One, Xargs };

// The window's run over the files of a folder against velquist-split on the same files.
Timings timeSplit(Window& window, const QString& splitProgram, const QString& folder, int x,
                  const QString& out, int runs, Batches batches = Batches::One) {
    window.addFolder(folder);
    window.chooseSplit(x, out);
    QStringList command = {splitProgram, QStringLiteral("--tag"), QStringLiteral("firstName")};
    if (x != 1)
        command << QStringLiteral("--every") << QString::number(x);
    command << QStringLiteral("--out") << out;
    QString input;
    if (batches == Batches::One) {
        command += window.entries();
    } else {
        // The files, each ended by a NUL, in a file beside the output folder.
        input = out + QStringLiteral(".files");
        QFile list(input);
        if (!list.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write %1").arg(input));
        for (const QString& entry : window.entries())
            list.write(QFile::encodeName(entry) + '\0');
        if (!list.flush())
            fail(QStringLiteral("cannot write %1").arg(input));
        command.prepend(QStringLiteral("-0"));
        command.prepend(QStringLiteral("xargs"));
    }

    Timings timings;
    emptyFolder(out);
    window.split();
    TurnGaps gaps;
    for (int run = 0; run < runs; ++run) {
        emptyFolder(out);
        timings.window.push_back(window.split(&gaps));
        emptyFolder(out);
        timings.reference.push_back(secondsOf([&] { runProgram(command, input); }));
    }
    emptyFolder(out);
    timings.longestGap = gaps.longestSeconds();
    return timings;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 8)
        fail(QStringLiteral("usage: velquist-window-bench SPLIT FIND_TREE BIG_FOLDER SMALL_TREE "
                            "MANY_TREE OUT RUNS"));
    const QString splitProgram = arguments[1];
    const QString findTree = arguments[2];
    const QString bigFolder = arguments[3];
    const QString smallTree = arguments[4];
    const QString manyTree = arguments[5];
    const QString out = arguments[6];
    const int runs = arguments[7].toInt();

    DialogsForTesting::enable();
    Window window;

    const Timings add = timeFolderAdd(window, findTree, runs);
    const qsizetype added = window.entries().size();

    window.clearList();
    std::vector<double> clickToBox;
    for (int run = 0; run < runs; ++run)
        clickToBox.push_back(window.split());
    const double box = median(clickToBox);

    const Timings big = timeSplit(window, splitProgram, bigFolder, 1000, out, runs);
    const Timings small = timeSplit(window, splitProgram, smallTree, 1, out, runs);
    const qsizetype smallFiles = window.entries().size();
    // More files than one command line can name: velquist-split is started by xargs, in batches.
    const Timings many = timeSplit(window, splitProgram, manyTree, 1, out, runs, Batches::Xargs);
    const qsizetype manyFiles = window.entries().size();

    const auto row = [](const char* what, const Timings& timings, const char* reference,
                        double less, const char* goal) {
        const double ours = median(timings.window) - less;
        const double theirs = median(timings.reference);
        std::printf("%s: window %.3f s, %s %.3f s, window / %s = %.2f (goal %s)\n", what, ours,
                    reference, theirs, reference, ours / theirs, goal);
    };
    std::printf("window (medians of %d runs; click to box on the empty list %.4f s, taken off "
                "the 200 MB run)\n",
                runs, box);
    row(qPrintable(QStringLiteral("  folder add, %1 files").arg(added)), add, "find", 0,
        "at most 3");
    row("  200 MB, every 1000th tag", big, "velquist-split", box, "at most 1.1");
    row(qPrintable(QStringLiteral("  %1 small files, every tag").arg(smallFiles)), small,
        "velquist-split", 0, "at most 1.3");
    row(qPrintable(QStringLiteral("  %1 one-record files, every tag").arg(manyFiles)), many,
        "velquist-split by xargs", 0, "at most 1.3");
    const double longestGap = std::max({big.longestGap, small.longestGap, many.longestGap});
    std::printf("  longest wait for a turn of the event loop while splitting: 200 MB %.1f ms, "
                "small files %.1f ms, one-record files %.1f ms (goal at most 50 ms): %s\n",
                big.longestGap * 1000, small.longestGap * 1000, many.longestGap * 1000,
                longestGap <= 0.05 ? "met" : "MISSED");
    return 0;
}
