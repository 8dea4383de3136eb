/*
 * Decides, for each piece that would replace an existing file, whether the run may write over it,
 * and throws Failure with the reason when it may not. beginInput records each input in the order
 * it is split, started maps every piece begun to the input last recorded, and mayOverwrite checks
 * an existing file's identity against the current input, the pieces already written and the listed
 * files. The identities of the listed files are kept and read again only when the entry texts
 * change. beginInput has to come before started and mayOverwrite, which both take the last
 * recorded input.
 */
#include "PieceClaims.h"

#include "SplitFrontEnd.h"
#include "base/Failure.h"

void PieceClaims::beginInput(const QString& path, const FileIdentity& identity) {
    splitInputs_.push_back({path, identity});
}

void PieceClaims::started(const FileIdentity& piece) {
    // A piece started again later is mapped to the input that wrote it last.
    written_[piece] = splitInputs_.size() - 1;
}

void PieceClaims::mayOverwrite(const QString& piece, const FileIdentity& existing) {
    // The checks run in a fixed order: the input itself, then pieces of this run, then the list.
    const Input& current = splitInputs_.back();
    if (existing == current.identity)
        throw Failure(
            QStringLiteral("Cannot write \"%1\": it is the input file being split.").arg(piece));
    if (const auto earlier = written_.find(existing); earlier != written_.end()) {
        const Input& other = splitInputs_[earlier->second];
        // The same identity under another path is the same file listed twice, so its pieces
        // replace each other.
        if (other.identity == current.identity)
            return;
        const QString advice =
            inputs_.saveBesideInput()
                ? QStringLiteral("Rename one of the two files to keep the pieces of both.")
                : QStringLiteral("Save into the folder of the original file instead, so that "
                                 "the pieces of each file stay beside it.");
        throw Failure(QStringLiteral("Cannot write \"%1\": this run already wrote it as a piece "
                                     "of \"%2\", and \"%3\" gives its pieces the same names. %4")
                          .arg(piece, other.path, current.path, advice));
    }
    if (listedFiles().contains(existing))
        throw Failure(QStringLiteral("Cannot write \"%1\": it is a file in the list of files to "
                                     "split.")
                          .arg(piece));
}

const std::unordered_set<FileIdentity>& PieceClaims::listedFiles() {
    // The list changes only while the run yields, and a piece over a listed file is rare, so the
    // list is looked at only when a piece would write over something.
    const int count = inputs_.entryCount();
    // The cache holds only when it was filled and every text still matches in order: cached "a",
    // "b" against a list now "a", "c" is filled again.
    bool same = listKnown_ && listedTexts_.size() == count;
    for (int k = 1; same && k <= count; ++k)
        same = listedTexts_[k - 1] == inputs_.entryText(k);
    if (!same) {
        listedTexts_.clear();
        listed_.clear();
        for (int k = 1; k <= count; ++k) {
            listedTexts_.append(inputs_.entryText(k));
            // An entry whose identity cannot be read still keeps its text, so the next comparison
            // lines up, but adds nothing to the set.
            if (const std::optional<FileIdentity> identity = IdentityOf(listedTexts_.back()))
                listed_.insert(*identity);
        }
        listKnown_ = true;
    }
    return listed_;
}
