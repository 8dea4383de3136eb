#pragma once

#include "NativePaths.h"
#include "split/SplitFrontEnd.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// A front end for the split run in tests: controls are plain fields, and everything the run
// shows is recorded. Paths go to the run with the platform's separator, as the window's list and
// folder box hold them, and what the run shows is recorded with "/", as the tests write paths.
struct FakeFrontEnd final : SplitInputs, SplitReporter {
    QStringList entries;
    QString outputFolder;
    QString tag = QStringLiteral("firstName");
    bool atEachTag = true;
    bool everyXth = false;
    QString x = QStringLiteral("2");
    bool toFolder = false;
    bool besideInput = true;
    bool eventLoop = true;
    // The entries and the folder go to the run as written, "/" and all, as a user may type them.
    bool asTyped = false;

    std::vector<int> progress;
    QStringList progressTexts;
    std::vector<bool> busy;
    QStringList messages;
    std::vector<StepError> errors;
    QStringList finishedPieces; // as "path size"
    int yields = 0;
    QStringList calls; // every call the run made, in order
    // With an event loop, the yields (counted from 1 over the run) at which it takes a turn, like
    // the window once a frame has passed; empty: at every yield. Without one, it never does.
    QList<int> turnsAt;
    // Runs at every turn, like the window's pending events; answers whether to go on.
    std::function<bool()> onYield;

    int entryCount() const override { return int(entries.size()); }
    QString entryText(int k) const override {
        return asTyped ? entries.at(k - 1) : ToProgramPath(entries.at(k - 1));
    }
    // Moves whenever the entries change, as the window's count does.
    std::optional<std::uint64_t> entryChanges() const override { return qHash(entries); }
    QString outputFolderText() const override {
        return asTyped ? outputFolder : ToProgramPath(outputFolder);
    }
    QString tagText() const override { return tag; }
    bool splitAtEachTag() const override { return atEachTag; }
    bool splitEveryXthTag() const override { return everyXth; }
    QString xText() const override { return x; }
    bool saveToOutputFolder() const override { return toFolder; }
    bool saveBesideInput() const override { return besideInput; }

    void setProgress(int percent) override {
        progress.push_back(percent);
        calls.append("progress " + QString::number(percent));
    }
    void setProgressText(const QString& shown) override {
        const QString text = FromProgramText(shown);
        progressTexts.append(text);
        calls.append("text " + text);
    }
    void setBusy(bool on) override {
        busy.push_back(on);
        calls.append(on ? "busy" : "not busy");
    }
    void showMessage(const QString& shown) override {
        const QString text = FromProgramText(shown);
        messages.append(text);
        calls.append("message " + text);
    }
    void reportError(const StepError& shown) override {
        // The failure ended the file before the yields that the run had asked about.
        answers_.clear();
        StepError error = shown;
        error.description = FromProgramText(error.description);
        errors.push_back(error);
        calls.append(QStringLiteral("error [%1] %2").arg(error.step).arg(error.description));
    }
    void pieceFinished(const QString& shownPath, std::int64_t bytes) override {
        const QString path = FromProgramText(shownPath);
        finishedPieces.append(path + " " + QString::number(bytes));
        calls.append("piece " + path + " " + QString::number(bytes));
    }
    bool yield() override {
        takeAnswer(true);
        ++yields;
        calls.append("yield");
        return onYield ? onYield() : true;
    }
    bool turnDue() override {
        const int next = yields + int(answers_.size()) + 1;
        const bool due = eventLoop && (turnsAt.isEmpty() || turnsAt.contains(next));
        answers_.push_back(due);
        return due;
    }
    void yieldBetweenTurns() override {
        takeAnswer(false);
        ++yields;
        calls.append("yield");
    }

    void everyXthTag(const QString& text) {
        atEachTag = false;
        everyXth = true;
        x = text;
    }
    void intoFolder(const QString& folder) {
        toFolder = true;
        besideInput = false;
        outputFolder = folder;
    }

private:
    // Every yield comes after turnDue() was asked about it, in order, and is a turn exactly when
    // the answer said so; anything else shows among the calls.
    void takeAnswer(bool turn) {
        if (answers_.empty()) {
            calls.append("wrong yield: not asked about");
            return;
        }
        if (answers_.front() != turn)
            calls.append(turn ? "wrong yield: a turn that was not due"
                              : "wrong yield: no turn where one was due");
        answers_.pop_front();
    }

    std::deque<bool> answers_; // turnDue()'s answers whose yields have not come yet
};
