#include "SampleFiles.h"

void RecordSampleSet() {}
void LoadSampleFiles(QWidget*, InputList&) {}
