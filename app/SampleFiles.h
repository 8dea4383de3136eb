#pragma once

#include <QString>

class InputList;
class QWidget;

// The key that scrambles the sample record in both directions; it is never stored.
inline const QString SampleRecordKey = QStringLiteral("quelmora");

// The Samples folder in the program folder, with a trailing separator.
QString SampleFolderPath();

// Records the sample files that ship with the program, scrambled, as the "Snapshot" setting.
void RecordSampleSet();
// Whether start-up must record the samples: the record is empty (the first start, or a Samples
// folder that was empty), or it names a file that is not in this program's Samples folder (it was
// made by another copy of the program, such as the build folder's before an install, and lists
// that copy's files, or nothing once they are gone).
bool SampleRecordNeedsMaking();
// Adds the recorded samples that still exist and are not listed yet, then offers to open the
// Samples folder.
void LoadSampleFiles(QWidget* form, InputList& list);

// Scrambling works on single-byte codes: the bytes of the text's UTF-8 form. The scrambled text
// holds one character per byte, each with a code from 1 to 255, so every text survives the trip
// through the settings store. Both let pending window events run once per byte. A key without
// characters throws Failure.
QString ScrambleText(const QString& clear, const QString& key);
QString UnscrambleText(const QString& scrambled, const QString& key);
