#include "FolderContents.h"

#include "SystemFiles.h"

#include <algorithm>

namespace {

bool IsAsciiLetter(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

// Case-insensitive order as QString::compare gives it, which folds only A to Z among plain ASCII
// characters; the names of nearly every folder are plain ASCII, and sorting them is the listing's
// largest cost after the system's own.
int CompareIgnoringCase(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive);
        if (IsAsciiLetter(x))
            x |= 0x20;
        if (IsAsciiLetter(y))
            y |= 0x20;
        if (x != y)
            return int(x) - int(y);
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool PrecedesInNameOrder(const FolderEntry& a, const FolderEntry& b) {
    const int folded = CompareIgnoringCase(a.name, b.name);
    return folded != 0 ? folded < 0 : a.name < b.name;
}

void SortEntries(FolderContents& contents) {
    std::sort(contents.entries.begin(), contents.entries.end(), PrecedesInNameOrder);
    std::sort(contents.undecodable.begin(), contents.undecodable.end(),
              [](const UndecodableEntry& a, const UndecodableEntry& b) { return a.name < b.name; });
}

} // namespace

FolderContents ListFolderContents(const QString& folder) {
    FolderContents contents = ListFolderEntries(folder);
    SortEntries(contents);
    return contents;
}
