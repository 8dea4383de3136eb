#include "SampleFiles.h"

#include "base/Failure.h"
#include "base/PathSeparator.h"
#include "input/InputList.h"
#include "platform/ApplicationEnding.h"
#include "platform/Dialogs.h"
#include "platform/FolderWindow.h"
#include "platform/ProgramFolder.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "split/Paths.h"

#include <QByteArray>
#include <QStringList>

namespace {

constexpr QChar RecordMark = u'|';

// Codes run from 1 to 255, so a sum past 255 wraps round to 1 and a difference below 1 back up.
constexpr int CodeCount = 255;

QByteArray keyCodes(const QString& key) {
    QByteArray codes = key.toUtf8();
    if (codes.isEmpty())
        throw Failure(QStringLiteral("Cannot scramble the sample record: the key is empty."));
    return codes;
}

int codeOf(char byte) {
    return static_cast<unsigned char>(byte);
}

// Scrambling never writes a code above 255; an edited store may, and such a character stands for
// no byte, like any character outside a single-byte code page.
int codeOf(QChar character) {
    return character.unicode() <= CodeCount ? character.unicode() : '?';
}

// Walks the codes of a text and the key's codes side by side, the key starting over after its
// last character, letting the window's events run once a code. Stops when the program ends.
template <typename Text, typename Step>
void WalkWithKey(const Text& text, const QString& key, Step&& step) {
    const QByteArray keys = keyCodes(key);
    qsizetype p = 0;
    for (const auto unit : text) {
        if (!YieldToEventLoop())
            return;
        step(codeOf(unit), static_cast<unsigned char>(keys[p]));
        p = (p + 1) % keys.size();
    }
}

// Joins the sample paths with the record mark between them. A mark inside a path is doubled, so
// that a sample whose name holds one comes back whole; a record of paths without one reads as
// plain paths joined by single marks.
QString joinRecord(const QStringList& paths) {
    QStringList escaped;
    escaped.reserve(paths.size());
    for (QString path : paths)
        escaped.append(path.replace(RecordMark, QStringLiteral("||")));
    return escaped.join(RecordMark);
}

// Every path in the record is a full path, so none starts with the mark: a doubled mark is always
// part of a path, a single one always divides two paths.
QStringList splitRecord(const QString& record) {
    QStringList paths;
    if (record.isEmpty())
        return paths;
    QString path;
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (record[i] != RecordMark) {
            path += record[i];
        } else if (i + 1 < record.size() && record[i + 1] == RecordMark) {
            path += RecordMark;
            ++i;
        } else {
            paths.append(path);
            path.clear();
        }
    }
    paths.append(path);
    return paths;
}

} // namespace

QString SampleFolderPath() {
    return BesideProgram(QStringLiteral("Samples/"));
}

void RecordSampleSet() {
    const QString folder = SampleFolderPath();
    QStringList paths;
    for (const QString& name : ListFolderFiles(folder, QStringLiteral("*.*")))
        paths.append(folder + name);
    const QString record = ScrambleText(joinRecord(paths), SampleRecordKey);
    // Scrambling lets the window's events run; a program that ended meanwhile keeps no half record.
    if (!ApplicationIsEnding())
        Settings::write(Settings::Key::SampleRecord, record);
}

bool SampleRecordNeedsMaking() {
    const QString record = Settings::read(Settings::Key::SampleRecord);
    if (record.isEmpty())
        return true;
    const QString folder = SampleFolderPath();
    for (const QString& path : splitRecord(UnscrambleText(record, SampleRecordKey))) {
        const bool inFolder = path.size() > folder.size() && path.startsWith(folder) &&
                              !path.mid(folder.size()).contains(PathSeparator);
        if (!inFolder)
            return true;
    }
    return false;
}

void LoadSampleFiles(QWidget* form, InputList& list) {
    const QString record =
        UnscrambleText(Settings::read(Settings::Key::SampleRecordToLoad), SampleRecordKey);
    if (ApplicationIsEnding())
        return;
    for (const QString& path : splitRecord(record)) {
        if (PathExists(path) && !list.ContainsInputFile(path))
            list.AddInputFile(path);
    }
    if (Dialogs::askYesNo(form, QStringLiteral("Would you like this software to open the folder "
                                               "where these sample files are stored (so that you "
                                               "can view them before working with them)?")))
        OpenFolderWindow(SampleFolderPath());
}

QString ScrambleText(const QString& clear, const QString& key) {
    const QByteArray codes = clear.toUtf8();
    QString scrambled;
    scrambled.reserve(codes.size());
    WalkWithKey(codes, key, [&](int code, int k) {
        int v = code + k;
        if (v > CodeCount)
            v -= CodeCount;
        scrambled += QChar(static_cast<char16_t>(v));
    });
    return scrambled;
}

QString UnscrambleText(const QString& scrambled, const QString& key) {
    QByteArray codes;
    codes.reserve(scrambled.size());
    WalkWithKey(scrambled, key, [&](int code, int k) {
        int v = code - k;
        if (v < 1)
            v += CodeCount;
        codes += static_cast<char>(v);
    });
    return QString::fromUtf8(codes);
}
