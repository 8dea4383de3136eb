#pragma once

#include <QList>

class InputList;
class QUrl;
class QWidget;

// "Add YAML File(s)": the file dialog (PushButton7_Click's body).
void AddFilesThroughDialog(QWidget* form, InputList& list);
// "Add All YAML File(s) In Folder": every *.yml file of a folder tree (PushButton8_Click's body).
void AddFolderTree(QWidget* form, InputList& list);
// Local files and folders dropped onto the list, in the order the drop lists them: a file is
// appended as dropped, a folder contributes every file of its tree. A dropped item that fails is
// reported and the drop goes on with the next one. Paths whose bytes are not valid UTF-8 are
// refused, and reported once at the end.
void AddDroppedFiles(QWidget* form, InputList& list, const QList<QUrl>& files);
