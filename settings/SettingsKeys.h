#pragma once

#include <QString>

// Where Velquist keeps its preferences, and the key of every one of them. The stored texts are
// what earlier versions wrote and what users' stores hold: they never change.
namespace Settings {

inline const QString ApplicationName = QStringLiteral("Harlwick");
inline const QString SectionName = QStringLiteral("Velquist");

namespace Key {
// Which split frequency is chosen: "1" at each tag, "2" at every x-th tag.
inline const QString SplitFrequency = QStringLiteral("Option");
// x exactly as typed.
inline const QString XText = QStringLiteral("Text3");
// Whether pieces go into the output folder, "True" or "False".
inline const QString SaveToOutputFolder = QStringLiteral("Option3");
// Whether pieces go beside each input file, "True" or "False".
inline const QString SaveBesideInput = QStringLiteral("Option4");
// The output folder box's text.
inline const QString OutputFolder = QStringLiteral("Output Folder");
// The folder last chosen with the output folder's "..." button.
inline const QString LastOutputFolderChosen = QStringLiteral("LastFolderDot");
// The folder last chosen with "Add All YAML File(s) In Folder".
inline const QString LastFolderAdded = QStringLiteral("LastFolder");
// The scrambled record of the shipped sample files.
inline const QString SampleRecord = QStringLiteral("Snapshot");
} // namespace Key

} // namespace Settings
