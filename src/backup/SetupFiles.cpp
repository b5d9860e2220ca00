/*
 * Picks from the program folder's files those that a backup holds, and answers for them by their
 * names inside an archive. The constructor fills the member list from FolderFiles, and after that
 * only movePath() changes it; find(), entryNames() and leftAlone() just read it. The two checks
 * are static and use none of that list: checkInFolder() reads a member's file and passes the bytes
 * to checkReadable(), which hands them to the reader for their kind. The ledger is the exception,
 * as it is a database that has to be checked as a file.
 */
#include "backup/SetupFiles.h"

#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "plan/PlanFile.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/ReplacementJournal.h"
#include "platform/TextFile.h"
#include "profiles/ProfileFile.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"

#include <QFileInfo>
#include <QTemporaryDir>

SetupFiles SetupFiles::inFolder(const QString &folder)
{
    return SetupFiles(FolderFiles(folder));
}

// The members keep the order of FolderFiles, and entryNames() and the archive's entries follow it.
SetupFiles::SetupFiles(const FolderFiles &files) : m_folder(files.folder())
{
    for (const FolderFiles::Member &file : files.members()) {
        Member member;
        member.entryName = file.archiveName;
        member.path = file.path;
        member.maxBytes = file.maxBytes;
        switch (file.file) {
        case FolderFiles::File::List:
            member.kind = Kind::DeviceList;
            break;
        case FolderFiles::File::Profile:
            member.kind = Kind::Profile;
            break;
        case FolderFiles::File::Settings:
            member.kind = Kind::Settings;
            break;
        case FolderFiles::File::Texts:
            member.kind = Kind::Texts;
            break;
        case FolderFiles::File::Log:
            member.kind = Kind::Log;
            break;
        case FolderFiles::File::Plan:
            member.kind = Kind::Plan;
            break;
        case FolderFiles::File::Ledger:
            member.kind = Kind::Ledger;
            member.companionPaths = Ledger::companionNames(file.path);
            break;
        // Inside the switch, continue goes on with the next file of the loop. A break here would
        // let the file through under the default kind, DeviceList.
        case FolderFiles::File::Lock:
        case FolderFiles::File::Journal:
        case FolderFiles::File::LogJournal:
            continue;
        }
        switch (file.backup) {
        case FolderFiles::Backup::No:
            // This drops a file even though its kind was set above; nothing reaches the list
            // before the append at the end.
            continue;
        case FolderFiles::Backup::Required:
            member.required = true;
            break;
        case FolderFiles::Backup::Optional:
            member.required = false;
            break;
        // Not required either: when the operator asks for such a file and it does not exist, the
        // backup goes on without it.
        case FolderFiles::Backup::OnRequest:
            member.required = false;
            member.onRequest = true;
            break;
        }
        m_members.append(member);
    }
}

void SetupFiles::movePath(const QString &entryName, const QString &path)
{
    for (Member &member : m_members) {
        if (member.entryName == entryName)
            member.path = path;
    }
}

// The pointer leads into this object's own list, so it must not outlive the object. Names are
// compared exactly, upper and lower case included.
const SetupFiles::Member *SetupFiles::find(const QString &entryName) const
{
    for (const Member &member : m_members) {
        if (member.entryName == entryName)
            return &member;
    }
    return nullptr;
}

// Plan, text table, settings and ledger each return from their own branch. Only the device list,
// the log and the profiles reach the text decoding further down, so a new kind that is not plain
// text needs its branch before that point.
Result<void> SetupFiles::checkReadable(Kind kind, const QByteArray &bytes, const QString &name)
{
    // The plan through the plan's own reader, as strict as a send by it.
    if (kind == Kind::Plan) {
        if (auto plan = PlanFile::fromBytes(bytes, name); !plan)
            return plan.error();
        return {};
    }
    if (kind == Kind::Texts)
        return TextTable::checkBytes(bytes, name);
    if (kind == Kind::Settings) {
        if (const auto ini = IniFile::fromBytes(bytes); !ini)
            return ini.error();
        return {};
    }
    if (kind == Kind::Ledger) {
        // The ledger's own check, which knows its layouts: a newer one than
        // Ledger::schemaVersion() is refused, an earlier one taken, to be
        // upgraded when the ledger is next opened. SQLite checks a file, not
        // bytes: a private copy outside the folder.
        QTemporaryDir scratch;
        const QString copy = scratch.filePath(QStringLiteral("ledger.db"));
        if (!scratch.isValid())
            return Error {PlatformMessages::cannotCreateFile(
                copy, PlatformMessages::inUsersLanguage(scratch.errorString()))};
        if (auto written = AtomicFile::write(copy, bytes); !written)
            return written;
        // The check knows only the scratch path, so its message is rewritten to name the file the
        // caller asked about.
        if (auto usable = Ledger::checkForeignCopy(copy); !usable)
            return Error {QString(usable.error().message).replace(copy, name)};
        return {};
    }
    // The device list and the log take any text; a profile must read whole.
    const auto lines = TextFile::fromBytes(bytes);
    // For the log this is the whole check: once it decodes, neither of the branches below applies
    // to it.
    if (!lines)
        return lines.error();
    if (kind == Kind::DeviceList) {
        // Both checks must pass, and the first to fail gives the error. The encoding found while
        // decoding goes along, so the room is judged for these lines in the form they came in.
        if (auto room = DeviceList::checkRoomToSave(lines->lines, lines->encoding, name); !room)
            return room;
        if (auto whole = DeviceList::checkWhole(lines->lines, name); !whole)
            return whole;
    }
    if (kind == Kind::Profile) {
        // Only the outcome's error counts here; the profile that was read, starting from the
        // defaults, is thrown away.
        const auto outcome = ProfileFile::fromLines(name, lines->lines, Profile::defaults());
        if (outcome.error)
            return *outcome.error;
    }
    return {};
}

Result<void> SetupFiles::checkInFolder(const Member &member)
{
    // This comes before the test for a missing file, so what an absent ledger means is left to
    // Ledger::checkInPlace().
    if (member.kind == Kind::Ledger)
        return Ledger::checkInPlace(member.path);
    // exists() follows a link and says no when its target is gone. The second test keeps such a
    // dangling link from passing as a missing file; it goes on to the read instead.
    if (!QFileInfo::exists(member.path) && !QFileInfo(member.path).isSymLink())
        return {};
    const auto bytes = RegularFile::readAll(member.path, member.maxBytes);
    if (!bytes)
        return bytes.error();
    return checkReadable(member.kind, *bytes, member.path);
}

QStringList SetupFiles::entryNames() const
{
    QStringList names;
    for (const Member &member : m_members)
        names.append(member.entryName);
    return names;
}

// Takes names as an archive holds them, not paths in the folder. False means only that the name
// matches none of the patterns below.
bool SetupFiles::leftAlone(const QString &entryName) const
{
    // What else a program folder holds: the lock, a restore's journal, the
    // safety copies, the ledger's companions (its write-ahead log is taken
    // with it), a moved-aside ledger, the mark of one in use, cut-short
    // writes, and the program's
    // own files of a portable folder.
    static const QStringList kProgramFiles {
        QStringLiteral("Tikvora"),
        QStringLiteral("tikvora-cli"),
        QStringLiteral("Tikvora.html"),
        QStringLiteral("TikvoraText.en.ini"),
        QStringLiteral("tikvora.png"),
        QLatin1String(FolderFiles::kLockName),
        QLatin1String(FolderFiles::kJournalName),
    };
    // The slash is part of the prefix: "Backups/a.zip" is left alone, while "Backups2/a.zip" does
    // not match here.
    if (kProgramFiles.contains(entryName) || entryName.startsWith(QStringLiteral("Backups/")))
        return true;
    for (const Member &member : m_members) {
        // Both names are derived from the member's, so a file added to the set-up has its
        // temporary and staged names covered without a change here.
        if (AtomicFile::isTemporaryOf(entryName, member.entryName) ||
            entryName == ReplacementJournal::stagedName(member.entryName))
            return true;
        if (member.kind != Kind::Ledger)
            continue;
        // More text may follow the broken suffix, so the start of the name is enough; the unclosed
        // mark has to match in full.
        if (entryName.startsWith(member.entryName + QLatin1String(Ledger::kBrokenSuffix)) ||
            entryName == member.entryName + QLatin1String(Ledger::kUnclosedSuffix))
            return true;
        // Worked out anew from the entry name, because companionPaths holds paths in the folder,
        // which would not equal a name in an archive.
        for (const QString &companion : Ledger::companionNames(member.entryName)) {
            if (entryName == companion)
                return true;
        }
    }
    return false;
}
