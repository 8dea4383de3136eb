#include "FolderContents.h"

#include "NativePath.h"

#include <algorithm>
#include <filesystem>

namespace {

bool PrecedesInNameOrder(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

} // namespace

FolderContents ListFolderContents(const QString& folder) {
    namespace fs = std::filesystem;
    FolderContents contents;
    std::error_code& error = contents.error;
    fs::directory_iterator it(NativePath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        FolderEntry entry;
        entry.name = NameFromNative(it->path().filename());
        std::error_code typeError;
        // The listing gives the type of most entries; only a link costs a look at its target.
        entry.isLink = it->is_symlink(typeError);
        entry.isFolder = it->is_directory(typeError);
        entry.isRegularFile = it->is_regular_file(typeError);
        contents.entries.append(std::move(entry));
    }
    std::sort(contents.entries.begin(), contents.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) {
                  return PrecedesInNameOrder(a.name, b.name);
              });
    return contents;
}
