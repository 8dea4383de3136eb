#include "AddingFiles.h"

#include "InputList.h"

void AddFilesThroughDialog(QWidget*, InputList&) {}
void AddFolderTree(QWidget*, InputList&) {}
