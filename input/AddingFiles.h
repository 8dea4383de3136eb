#pragma once

class InputList;
class QWidget;

// "Add YAML File(s)": the file dialog (PushButton7_Click's body).
void AddFilesThroughDialog(QWidget* form, InputList& list);
// "Add All YAML File(s) In Folder": every *.yml file of a folder tree (PushButton8_Click's body).
void AddFolderTree(QWidget* form, InputList& list);
