#pragma once

#include <QString>

class InputList;
class QWidget;

// Records the sample files that ship beside the program, scrambled, as the "Snapshot" setting.
void RecordSampleSet();
// Adds the recorded samples that still exist and are not listed yet, then offers to open the
// Samples folder.
void LoadSampleFiles(QWidget* form, InputList& list);
