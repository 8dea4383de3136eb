#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The folder picker: a modal chooser of existing folders with the prompt shown and the initial
// folder preselected. Returns the chosen folder without a trailing separator (except the root),
// or the empty text when the user cancels.
QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder);
