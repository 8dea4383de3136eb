#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>

// Programs that a test starts and waits for: the command line, the installer, the installed
// programs, the desktop's validators, other test programs.

struct ChildRun {
    int status = -1; // the exit status; -1 when the program did not run to its end
    QString out;
    QString err;
};

struct ChildSetup {
    QString workingFolder = QString(); // empty: the test's own
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    int seconds = 60;
    bool mergeOutputs = false; // standard error into standard output, as "2>&1" does
    // Sets the process up just before it starts, such as its standard handles on Windows.
    std::function<void(QProcess&)> startWith = nullptr;
};

// Runs a program to its end. One that does not start, does not end within its time (it is killed
// then, so a program that would wait for ever fails the test instead of hanging it) or crashes
// fails the running test, naming the command and what happened; its status then reads -1.
inline ChildRun runChild(const QString& program, const QStringList& arguments,
                         const ChildSetup& setup = {}) {
    QProcess process;
    process.setWorkingDirectory(setup.workingFolder);
    process.setProcessEnvironment(setup.environment);
    if (setup.mergeOutputs)
        process.setProcessChannelMode(QProcess::MergedChannels);
    if (setup.startWith)
        setup.startWith(process);
    process.start(program, arguments);
    const bool started = process.waitForStarted();
    const bool finished = started && process.waitForFinished(setup.seconds * 1000);
    if (started && !finished) {
        process.kill();
        process.waitForFinished();
    }
    ChildRun run;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());

    QString failure;
    if (!started)
        failure = QStringLiteral("did not start: ") + process.errorString();
    else if (!finished)
        failure = QStringLiteral("did not finish within %1 seconds").arg(setup.seconds);
    else if (process.exitStatus() != QProcess::NormalExit)
        failure = QStringLiteral("crashed: ") + process.errorString();
    if (!failure.isEmpty()) {
        const QString command = QStringList(QStringList{program} + arguments).join(u' ');
        QTest::qFail(
            qPrintable(command + QStringLiteral(": ") + failure + QStringLiteral("\n") + run.err),
            __FILE__, __LINE__);
        return run;
    }
    run.status = process.exitCode();
    return run;
}
