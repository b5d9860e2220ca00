#pragma once

#include "platform/FolderFiles.h"
#include "platform/PlatformText.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// The interface texts, read once from TikvoraText.ini (section "MAIN", keys
// T0 to T499) and never changed afterwards, so the transfer thread may read
// them while the main thread shows them. Rewording or translating the
// program means editing that file alone.
//
// Each entry is worded by one rule (Wording::choose): the file's text; for
// an entry of the program's own (T83 on) that the file lacks, the Slovak
// wording compiled in. An original program's file holds T0 to T99 only, its
// T83 to T99 unused placeholders; it is told from a newer one by holding no
// key from T100 on, and its T83 to T99 are not used.
class IniFile;

class TextTable
{
public:
    static constexpr int kEntryCount = kTextEntryCount;
    static constexpr const char *kFileName = FolderFiles::kTextsName;
    static constexpr const char *kSection = "MAIN";
    static constexpr int kProfileCount = FolderFiles::kProfileCount;

    // The table of a folder without a text file: the original program's
    // entries empty, the program's own in their compiled-in wording.
    TextTable();

    // Never fails: a file, section or key that is missing or cannot be read
    // is worded as missing, and the program goes on.
    static TextTable load(const QString &iniPath);
    // The same, except that a file that exists but cannot be read (too
    // large, not a regular file, a read error) or lacks the section MAIN is
    // an error naming the file: a program about to write its folder says so
    // rather than go on with blank texts.
    static Result<TextTable> read(const QString &iniPath);
    // Whether read() takes a file of these bytes; `path` names it in the error.
    static Result<void> checkBytes(const QByteArray &bytes, const QString &path);

    // Makes this table the one every message is worded from (Wording), in
    // every layer and thread; a copy is kept, so the table may go.
    void installAsWording() const;

    // The key of entry k: "T" and k without leading zeros.
    static QString keyOf(int entry);
    // Whether a text file with these keys of section MAIN is an original
    // program's: it holds none from T100 on (a key with an empty value
    // counts as held).
    static bool isOriginalFile(const QStringList &keys);

    // Entry k, as the rule above words it: every text the program shows is
    // read here. The empty text outside 0 to kEntryCount - 1.
    const QString &entry(int k) const;

    // The Slovak table that the program delivers as TikvoraText.ini,
    // compiled in (Wording::builtIn): the windows' design texts until the
    // text file is read.
    static const TextTable &builtIn();

    // The display name of profile 1 to 10 (entry 48 + number); empty for any
    // other number.
    QString profileName(int number) const;
    // The names of profiles 1 to 10, in order.
    QStringList profileNames() const;
    // The number (1 to 10) of the profile a device list names, 0 for a name
    // that matches none. Names are compared exactly; when two profiles share
    // a name the higher number is the one meant.
    int profileNumber(const QString &name) const;

private:
    enum class Filled
    {
        Empty
    };
    explicit TextTable(Filled filled);

    static TextTable of(const IniFile &ini);
    static Result<void> checkSection(const IniFile &ini, const QString &path);

    std::array<QString, kEntryCount> m_entries;
};
