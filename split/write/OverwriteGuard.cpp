#include "OverwriteGuard.h"

#include "PieceWriter.h"
#include "base/Expect.h"
#include "base/Failure.h"
#include "split/SplitFrontEnd.h"

void OverwriteGuard::readInputs() {
    if (inputsRead_)
        return;
    // A check in the writer's hands would read what is replaced here.
    VELQUIST_EXPECT(writer_.drained());
    besideInput_ = inputs_.saveBesideInput();
    if (!besideInput_ && clashAdvice_.isEmpty())
        clashAdvice_ = inputs_.clashAdvice();
    inputsRead_ = true;
    // A long list takes long to read: it is read again only when it has changed.
    const std::optional<std::uint64_t> changes = inputs_.entryChanges();
    if (changes && changes == entryChangesRead_)
        return;
    entryChangesRead_ = changes;
    QStringList texts;
    const int count = inputs_.entryCount();
    texts.reserve(count);
    for (int k = 1; k <= count; ++k)
        texts.append(inputs_.entryText(k));
    // A piece over a listed file is rare: the listed files are looked at only when a piece would
    // write over something, and looked at again only when the list has changed.
    if (texts != listedTexts_) {
        listedTexts_ = std::move(texts);
        listKnown_ = false;
    }
}

void OverwriteGuard::beginInput(const QString& path, const FileIdentity& identity) {
    VELQUIST_EXPECT(writer_.drained());
    splitInputs_.push_back({path, identity});
}

void OverwriteGuard::started(const FileIdentity& piece) {
    written_[piece] = splitInputs_.size() - 1;
}

void OverwriteGuard::mayOverwrite(const QString& piece, const FileIdentity& existing) {
    const Input& current = splitInputs_.back();
    if (existing == current.identity)
        throw Failure(
            QStringLiteral("Cannot write \"%1\": it is the input file being split.").arg(piece));
    if (const auto earlier = written_.find(existing); earlier != written_.end()) {
        const Input& other = splitInputs_[earlier->second];
        if (other.identity == current.identity)
            return;
        const QString advice =
            besideInput_ ? QStringLiteral("Rename one of the two files to keep the pieces of both.")
                         : clashAdvice_;
        throw Failure(QStringLiteral("Cannot write \"%1\": this run already wrote it as a piece "
                                     "of \"%2\", and \"%3\" gives its pieces the same names. %4")
                          .arg(piece, other.path, current.path, advice));
    }
    if (listedFiles().contains(existing))
        throw Failure(QStringLiteral("Cannot write \"%1\": it is a file in the list of files to "
                                     "split.")
                          .arg(piece));
}

const std::unordered_set<FileIdentity>& OverwriteGuard::listedFiles() {
    if (!listKnown_) {
        listed_.clear();
        for (const QString& text : listedTexts_)
            if (const std::optional<FileIdentity> identity = IdentityOf(text))
                listed_.insert(*identity);
        listKnown_ = true;
    }
    return listed_;
}
