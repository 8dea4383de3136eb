#pragma once

#include "split/SplitFrontEnd.h"

#include <QStringList>
#include <functional>
#include <vector>

// A front end for the split run in tests: controls are plain fields, and everything the run
// shows is recorded.
struct FakeFrontEnd final : SplitInputs, SplitReporter {
    QStringList entries;
    QString outputFolder;
    QString tag = QStringLiteral("firstName");
    bool atEachTag = true;
    bool everyXth = false;
    QString x = QStringLiteral("2");
    bool toFolder = false;
    bool besideInput = true;

    std::vector<int> progress;
    QStringList progressTexts;
    std::vector<bool> busy;
    QStringList messages;
    std::vector<StepError> errors;
    int yields = 0;
    // Runs at every yield, like the window's pending events; answers whether to go on.
    std::function<bool()> onYield;

    int entryCount() const override { return int(entries.size()); }
    QString entryText(int k) const override { return entries.at(k - 1); }
    QString outputFolderText() const override { return outputFolder; }
    QString tagText() const override { return tag; }
    bool splitAtEachTag() const override { return atEachTag; }
    bool splitEveryXthTag() const override { return everyXth; }
    QString xText() const override { return x; }
    bool saveToOutputFolder() const override { return toFolder; }
    bool saveBesideInput() const override { return besideInput; }

    void setProgress(int percent) override { progress.push_back(percent); }
    void setProgressText(const QString& text) override { progressTexts.append(text); }
    void setBusy(bool on) override { busy.push_back(on); }
    void showMessage(const QString& text) override { messages.append(text); }
    void reportError(const StepError& error) override { errors.push_back(error); }
    bool yield() override {
        ++yields;
        return onYield ? onYield() : true;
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
};
