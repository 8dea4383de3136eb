#pragma once

#include <QString>

// The numbered steps of a split run at which a failure is reported. The window's error box shows
// the number as the line the failure happened at, so the numbers never change.
namespace SplitStep {
inline constexpr int ConvertX = 116;   // x from the text of its box
inline constexpr int TakeEntry = 120;  // the next listed file, when the list was cut short
inline constexpr int ReadInput = 132;  // opening and reading the input file
inline constexpr int StartPiece = 148; // naming a piece and starting its file
inline constexpr int WritePiece = 158; // writing the lines of a piece
} // namespace SplitStep

// A failure of a split run: the step it happened at, and what failed, naming the file and the
// reason. The front end decides how to show it; the window names its own procedure.
struct StepError {
    int step = 0;
    QString description;
};

// What a file's failure says when memory runs out while it is split.
inline QString OutOfMemoryText(const QString& input) {
    return QStringLiteral("Not enough memory to split \"%1\".").arg(input);
}

// What a file's failure says when no folder is chosen for its pieces.
inline QString NoOutputFolderText(const QString& input) {
    return QStringLiteral("No output folder is chosen for the pieces of \"%1\".").arg(input);
}
