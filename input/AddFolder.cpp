#include "AddFolder.h"

#include "platform/Dialogs.h"

QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) {
    return Dialogs::browseForFolder(owner, prompt, initialFolder);
}
