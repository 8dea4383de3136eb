#pragma once

#include <QString>
#include <QStringView>

// Where Velquist keeps its preferences, and every one of them: the name it is stored under and
// what it reads as while the store holds none. The stored names are what earlier versions wrote
// and what users' stores hold: they never change.
namespace Settings {

inline const QString ApplicationName = QStringLiteral("Harlwick");
inline const QString SectionName = QStringLiteral("Velquist");

// A preference as the store addresses it. Only the two kinds below are made, so every read names
// its default through its key and no reader can pass a default of the wrong kind.
class StoredKey {
public:
    constexpr QStringView name() const { return name_; }

protected:
    constexpr explicit StoredKey(QStringView name) : name_(name) {}

private:
    QStringView name_;
};

// A preference that reads as a fixed text while absent. Numbers and Booleans are kept as their
// texts ("1", "True", "False"), as the store holds them.
class FixedDefaultKey : public StoredKey {
public:
    constexpr FixedDefaultKey(QStringView name, QStringView defaultText)
        : StoredKey(name), defaultText_(defaultText) {}
    constexpr QStringView defaultText() const { return defaultText_; }

private:
    QStringView defaultText_;
};

// A preference whose default depends on the machine, so the reader works it out when it reads.
class ComputedDefaultKey : public StoredKey {
public:
    constexpr explicit ComputedDefaultKey(QStringView name) : StoredKey(name) {}
};

namespace Key {
// Which split frequency is chosen: "1" at each tag, "2" at every x-th tag. Read by the
// leading-number rule.
inline constexpr FixedDefaultKey SplitFrequency{u"Option", u"1"};
// x exactly as typed.
inline constexpr FixedDefaultKey XText{u"Text3", u"2"};
// Whether pieces go into the output folder, "True" or "False". Read by the strict Boolean rule,
// as is the next.
inline constexpr FixedDefaultKey SaveToOutputFolder{u"Option3", u"True"};
// Whether pieces go beside each input file, "True" or "False".
inline constexpr FixedDefaultKey SaveBesideInput{u"Option4", u"False"};
// The output folder box's text; while absent, the user's desktop folder.
inline constexpr ComputedDefaultKey OutputFolder{u"Output Folder"};
// The folder last chosen with the output folder's "..." button; while absent, none.
inline constexpr FixedDefaultKey LastOutputFolderChosen{u"LastFolderDot", u""};
// The folder last chosen with "Add All YAML File(s) In Folder"; while absent, none.
inline constexpr FixedDefaultKey LastFolderAdded{u"LastFolder", u""};
// The scrambled record of the shipped sample files, read two ways. Start-up reads an absent record
// as empty, which makes it record the samples; loading the samples reads it as "False", which
// names no file and so adds nothing.
inline constexpr FixedDefaultKey SampleRecord{u"Snapshot", u""};
inline constexpr FixedDefaultKey SampleRecordToLoad{u"Snapshot", u"False"};
} // namespace Key

} // namespace Settings
