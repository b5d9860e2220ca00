#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <array>

// The interface texts, read once from TikvoraText.ini (section "MAIN", keys
// T0 to T399; an older file has only T0 to T99, and the newer entries then
// stay empty) and never changed afterwards, so the transfer thread may
// read them while the main thread shows them. Rewording or translating the
// program means editing that file alone.
class TextTable
{
public:
    static constexpr int kEntryCount = 400;
    static constexpr const char *kFileName = FolderFiles::kTextsName;
    static constexpr const char *kSection = "MAIN";
    static constexpr int kProfileCount = FolderFiles::kProfileCount;

    // Every entry empty, as before the file is read.
    TextTable() = default;

    // Never fails: a file, section or key that is missing or cannot be read
    // leaves its entries empty, and the program goes on without texts.
    static TextTable load(const QString &iniPath);
    // The same, except that a file that exists but cannot be read (too
    // large, not a regular file, a read error) is an error naming the file:
    // a program about to write its folder says so rather than go on with
    // blank texts.
    static Result<TextTable> read(const QString &iniPath);

    // Makes this table the one every message is worded from (Wording), in
    // every layer and thread; a copy is kept, so the table may go.
    void installAsWording() const;

    // The key of entry k: "T" and k without leading zeros.
    static QString keyOf(int entry);

    // The empty text outside 0 to kEntryCount - 1.
    const QString &entry(int k) const;

    // The entry, or the fallback when it is empty: for the texts added after
    // the original hundred, which an older text file leaves empty.
    QString entryOr(int k, const QString &fallback) const;
    // The entry; for an entry of this program's own (from
    // FirstEntryWithBuiltIn on) that is empty, the built-in wording. The
    // original program's entries stay as the file has them: a missing key
    // shows no text.
    QString entryOrBuiltIn(int k) const;

    // The Slovak table that the program delivers as TikvoraText.ini,
    // compiled in (BuiltInTexts.inc, written with the delivered files by
    // scripts/make-text-files.py): the windows' design texts until the text
    // file is read, and the wording of an entry an older file lacks.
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
    std::array<QString, kEntryCount> m_entries;
};
