#pragma once

#include "CursorFile.h"
#include "Form1ProgressBar.h"
#include "platform/ApplicationEnding.h"
#include "split/SplitFrontEnd.h"
#include "split/SplitRun.h"

#include <QCursor>
#include <QUrl>
#include <QWidget>
#include <optional>

class InputList;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The main window: the input list, the split options, the output choice and "Start Splitting".
// Every control keeps its name from the window's design, as member and as objectName, so a reader
// finds a control's handler by that name. Construction lays the window out and runs its start-up
// (Form_Load), which restores the stored choices through the controls' own handlers.
//
// The window is the split run's front end: it answers the run's questions from its controls at the
// moment they are asked, and shows the run's progress, messages and error reports.
class Form1 : public QWidget, public SplitInputs, public SplitReporter {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The application title for a product name: the name cut before its last blank, then cut
    // again while longer than 40 characters. A name without a blank is its own title.
    static QString applicationTitleFor(const QString& productName);

    InputList* ListView1;           // " YAML File(s)": the input files
    QPushButton* PushButton7;       // "Add YAML File(s)"
    QPushButton* PushButton8;       // "Add All YAML File(s) In Folder"
    QPushButton* PushButton9;       // "Clear List"
    QPushButton* PushButton1;       // "Load Sample/Example Files"
    QGroupBox* Frame1;              // "Split By This Tag"
    QLineEdit* Text2;               // the split tag
    QPushButton* PushButton3;       // "?": help on the tag
    QGroupBox* Frame3;              // "Split frequency"
    QRadioButton* Option1;          // "Split at each tag (where x is 1)"
    QRadioButton* Option2;          // "Split every 1st, 2nd, 3rd or x tags where x is:"
    QLineEdit* Text3;               // x
    QPushButton* PushButton4;       // "?": help on x
    QGroupBox* Frame5;              // "Save Option"
    QRadioButton* Option3;          // "Save results to this folder:"
    QGroupBox* Frame2;              // no caption: holds the output folder box and its button
    QLineEdit* Text1;               // the output folder
    QPushButton* PushButton2;       // "...": choose the output folder
    QRadioButton* Option4;          // "Save results in folder of original file"
    QPushButton* PushButton10;      // "Start Splitting"
    Form1ProgressBar* ProgressBar1; // "Progress Bar": progress and the file in work

    // The files named on the command line: added as a drop onto the list adds them (a folder
    // gives every file of its tree), each one that cannot be added reported.
    void addStartUpFiles(const QList<QUrl>& files);

    bool isSplitting() const { return run_.isSplitting(); }
    // The clock by which a run yields inside a long piece and gives the event loop its turns;
    // tests give one of their own, which they move on as they like.
    void setRunClock(PacedYields::ClockReader now);
    // The hand pointer shown over push buttons, drawn for the scale of the window's screen; empty
    // when HAND-M.CUR was missing or unreadable.
    std::optional<QCursor> handPointer() const;

    // SplitInputs: the controls as they are now.
    int entryCount() const override;
    QString entryText(int k) const override;
    std::optional<std::uint64_t> entryChanges() const override;
    QString outputFolderText() const override;
    QString tagText() const override;
    bool splitAtEachTag() const override;
    bool splitEveryXthTag() const override;
    QString xText() const override;
    bool saveToOutputFolder() const override;
    bool saveBesideInput() const override;

    // SplitReporter: the progress bar, the busy pointer and the dialog layer.
    void setProgress(int percent) override;
    void setProgressText(const QString& text) override;
    void setBusy(bool busy) override;
    void showMessage(const QString& text) override;
    void reportError(const StepError& error) override;
    bool yield() override;
    bool turnDue() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void arrangeTabOrder();
    void connectHandlers();
    void describeForScreenReaders();
    void useWindowFamilyInOtherWindows();

    void Form_Load();
    void loadHandPointer(const QString& path);

    // Selecting an option button in code runs its click handler when that changes the choice;
    // clearing one only clears it.
    void selectOption(QRadioButton* option);
    void setOptionState(QRadioButton* option, bool selected);

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void storeSplitFrequency(const QString& option);
    void storeOutputChoice();
    void Text3_Change();
    void Text3_LostFocus();
    void PushButton3_Click();
    void PushButton4_Click();

    void Text1_Change();
    void PushButton2_Click();

    void PushButton1_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void PushButton10_Click();

    void showHandPointer();
    void showDefaultPointer();

    QButtonGroup* frequencyGroup_;
    QButtonGroup* outputGroup_;
    std::optional<CursorFile> handPointer_;
    SplitRun run_;
    // The run yields at every file and every piece, thousands of times a second on small pieces.
    PacedYields runYields_;
    PacedYields::ClockReader runClock_ = &PacedYields::Clock::now;
};
