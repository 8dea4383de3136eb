#include "OverwriteGuard.h"

#include "PieceWriter.h"
#include "base/Expect.h"
#include "base/Failure.h"
#include "base/PathSeparator.h"
#include "split/Paths.h"
#include "split/SplitFrontEnd.h"

#include <algorithm>
#include <optional>

OverwriteGuard::OverwriteGuard(const SplitInputs& inputs, PieceWriter& writer)
    : inputs_(inputs), writer_(writer) {
    // Most inputs have one claim. Grown one input at a time, a long list's claims would be copied
    // whole at every doubling, holding up the front end's turns.
    const auto count = std::size_t(std::max(inputs.entryCount(), 0));
    splitInputs_.reserve(count);
    claims_.reserve(count);
    latestClaimOfName_.reserve(qsizetype(count));
}

bool OverwriteGuard::Claim::covers(std::int64_t number) const {
    if (number >= first && number <= last)
        return true;
    for (const auto& [from, to] : laterNumbers)
        if (number >= from && number <= to)
            return true;
    return false;
}

void OverwriteGuard::Claim::add(std::int64_t number) {
    if (last < first)
        first = last = number;
    else if (laterNumbers.empty() && last + 1 == number)
        ++last;
    else if (!laterNumbers.empty() && laterNumbers.back().second + 1 == number)
        ++laterNumbers.back().second;
    else if (!covers(number))
        laterNumbers.emplace_back(number, number);
}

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
        texts.append(WithPlatformSeparators(inputs_.entryText(k))); // as the pieces are named
    // A piece over a listed file is rare: the listed files are looked at only when a piece would
    // write over something, and looked at again only when the list has changed.
    if (texts != listedTexts_) {
        listedTexts_ = std::move(texts);
        listKnown_ = false;
        listedPiecesKnown_ = false;
    }
}

void OverwriteGuard::beginInput(const QString& path, const FileIdentity& identity) {
    VELQUIST_EXPECT(writer_.drained());
    splitInputs_.push_back({path, identity});
}

std::size_t OverwriteGuard::claimFor(const QString& stem) {
    const std::size_t input = splitInputs_.size() - 1;
    const std::size_t nameHash = qHash(LooseFileName(stem));
    const std::size_t latest = latestClaimOfName_.value(nameHash, NoClaim);
    for (std::size_t index = latest; index != NoClaim; index = claims_[index].earlierOfName) {
        Claim& claim = claims_[index];
        if (claim.stem == stem && claim.inputIdentity == splitInputs_[input].identity) {
            claim.input = input;
            return index;
        }
    }
    Claim& claim = claims_.emplace_back();
    claim.stem = stem;
    claim.inputIdentity = splitInputs_[input].identity;
    claim.input = input;
    claim.earlierOfName = latest;
    latestClaimOfName_.insert(nameHash, claims_.size() - 1);
    return claims_.size() - 1;
}

void OverwriteGuard::started(const PieceName& piece) {
    const std::size_t input = splitInputs_.size() - 1;
    if (piece.stem().serial != lastStem_ || input != lastInput_ || claims_.empty()) {
        lastClaim_ = claimFor(piece.stem().text);
        lastStem_ = piece.stem().serial;
        lastInput_ = input;
    }
    claims_[lastClaim_].add(piece.number());
}

// The claim, latest first, whose piece of that number is the file standing there.
const OverwriteGuard::Claim* OverwriteGuard::claimOn(const PieceName& piece,
                                                     const FileIdentity& existing,
                                                     const PieceFiles& files) const {
    const std::size_t nameHash = qHash(LooseFileName(piece.stem().text));
    for (std::size_t index = latestClaimOfName_.value(nameHash, NoClaim); index != NoClaim;
         index = claims_[index].earlierOfName) {
        const Claim& claim = claims_[index];
        if (!claim.covers(piece.number()))
            continue;
        if (claim.stem == piece.stem().text)
            return &claim;
        const std::optional<FileIdentity> claimed =
            files.identityOf(PieceName::text(claim.stem, piece.number()));
        if (claimed && *claimed == existing)
            return &claim;
    }
    return nullptr;
}

void OverwriteGuard::mayOverwrite(const PieceName& piece, const FileIdentity& existing,
                                  const PieceFiles& files) {
    const Input& current = splitInputs_.back();
    const QString name = piece.text();
    if (existing == current.identity)
        throw Failure(
            QStringLiteral("Cannot write \"%1\": it is the input file being split.").arg(name));
    if (const Claim* claim = claimOn(piece, existing, files)) {
        if (claim->inputIdentity == current.identity)
            return;
        const QString advice =
            besideInput_ ? QStringLiteral("Rename one of the two files to keep the pieces of both.")
                         : clashAdvice_;
        throw Failure(QStringLiteral("Cannot write \"%1\": this run already wrote it as a piece "
                                     "of \"%2\", and \"%3\" gives its pieces the same names. %4")
                          .arg(name, splitInputs_[claim->input].path, current.path, advice));
    }
    if (listedFiles().contains(existing))
        throw Failure(QStringLiteral("Cannot write \"%1\": it is a file in the list of files to "
                                     "split.")
                          .arg(name));
}

void OverwriteGuard::mayCreate(const PieceName& piece, const PieceFiles& files) {
    for (const ListedPiece& listed : listedPiecesOf(piece.stem())) {
        if (listed.number != piece.number())
            continue;
        const QString& text = listedTexts_[listed.entry];
        // Where a file stands, the piece meets it and the check of an existing file decides.
        if (files.identityOf(text))
            continue;
        const QString name = piece.text();
        if (samePlace(text, name, files))
            throw Failure(QStringLiteral("Cannot write \"%1\": it is a file in the list of files "
                                         "to split.")
                              .arg(name));
    }
}

// Whether a listed path where nothing stands and a piece's name, whose loose names agree, name
// one place.
bool OverwriteGuard::samePlace(const QString& listed, const QString& piece,
                               const PieceFiles& files) {
    const std::optional<FileIdentity> listedFolder = files.identityOf(ContainingFolder(listed));
    if (!listedFolder || listedFolder != files.identityOf(ContainingFolder(piece)))
        return false;
    return GetFileName(listed) == GetFileName(piece) ||
           files.folderIgnoresCase(ContainingFolder(piece));
}

namespace {

// The number of a name of the form of a piece name: the stem's "_split", a number without
// leading zeros, ".yml", letters in any case. Answers the number and the units it and ".yml"
// take at the end of the name; a number of 0 for any other name.
std::pair<std::int64_t, qsizetype> PieceNumberOf(QStringView name) {
    static constexpr char16_t Split[] = u"_split";
    static constexpr char16_t Extension[] = u".yml";
    constexpr qsizetype SplitLength = 6, ExtensionLength = 4;
    const auto folds = [](QChar unit, char16_t to) { return unit.toCaseFolded() == QChar(to); };
    qsizetype at = name.size() - ExtensionLength;
    if (at < 1)
        return {0, 0};
    for (qsizetype i = 0; i < ExtensionLength; ++i)
        if (!folds(name[at + i], Extension[i]))
            return {0, 0};
    qsizetype digits = at;
    while (digits > 0 && name[digits - 1] >= u'0' && name[digits - 1] <= u'9')
        --digits;
    if (digits == at || name[digits] == u'0' || at - digits > 18 || digits < SplitLength)
        return {0, 0};
    for (qsizetype i = 0; i < SplitLength; ++i)
        if (!folds(name[digits - SplitLength + i], Split[i]))
            return {0, 0};
    return {name.mid(digits, at - digits).toLongLong(), name.size() - digits};
}

} // namespace

const std::vector<OverwriteGuard::ListedPiece>&
OverwriteGuard::listedPiecesOf(const PieceStem& stem) {
    static const std::vector<ListedPiece> none;
    if (!listedPiecesKnown_) {
        listedPieces_.clear();
        for (qsizetype entry = 0; entry < listedTexts_.size(); ++entry) {
            const QString& text = listedTexts_[entry];
            const QStringView name = QStringView(text).mid(text.lastIndexOf(PathSeparator) + 1);
            const auto [number, tail] = PieceNumberOf(name);
            if (number == 0)
                continue;
            // The number and ".yml" are the same in the loose name.
            listedPieces_[LooseFileName(text).chopped(tail)].push_back({number, entry});
        }
        listedPiecesKnown_ = true;
        listedPiecesOfStem_ = nullptr;
    }
    if (listedPieces_.isEmpty())
        return none;
    if (listedPiecesOfStem_ == nullptr || listedPiecesStem_ != stem.serial) {
        const auto found = listedPieces_.constFind(LooseFileName(stem.text));
        listedPiecesOfStem_ = found == listedPieces_.cend() ? &none : &found.value();
        listedPiecesStem_ = stem.serial;
    }
    return *listedPiecesOfStem_;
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
