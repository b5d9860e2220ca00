#include "backup/SetupRestore.h"

#include "backup/SetupBackup.h"
#include "backup/ZipReader.h"
#include "ledger/Ledger.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformMessages.h"
#include "platform/ReplacementJournal.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

bool SetupRestore::leadsOutside(const QString &entryName)
{
    if (entryName.startsWith(u'/') || entryName.startsWith(u'\\') || QDir::isAbsolutePath(entryName))
        return true;
    // "C:x" is relative to a drive's current folder on Windows: outside too.
    if (entryName.size() >= 2 && entryName.at(1) == u':')
        return true;
    // Both separators split the name on every platform. "a\..\b" gives the parts "a", ".." and "b"
    // and is refused even though it would end up inside; "a..b" is a single part and passes.
    const QStringList parts = entryName.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

namespace {

// The folder that every entry of an archive lies in, "" when there is none:
// "zip -r a.zip FOLDER" puts the folder's name before each file, while "cd
// FOLDER && zip -r ../a.zip ." and the program's own backups do not.
QString leadingFolder(const QList<ZipReader::EntryInfo> &entries)
{
    QString folder;
    for (const ZipReader::EntryInfo &entry : entries) {
        const qsizetype slash = entry.name.indexOf(u'/');
        if (slash <= 0)
            return {};
        const QString first = entry.name.left(slash + 1);
        if (folder.isEmpty())
            folder = first;
        else if (first != folder)
            return {};
    }
    return folder;
}

// The ledger with its write-ahead log, as one file: what a live folder's
// archive holds is the database and the transactions not yet in it.
Result<QByteArray> withLog(const QByteArray &ledger, const QByteArray &log, const QString &name)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QLatin1String(FolderFiles::kLedgerName));
    const QString merged = scratch.filePath(QStringLiteral("merged.db"));
    if (!scratch.isValid())
        return Error {PlatformMessages::cannotCreateFile(copy, scratch.errorString())};
    if (auto written = AtomicFile::write(copy, ledger); !written)
        return written.error();
    if (auto written = AtomicFile::write(Ledger::companionNames(copy).value(0), log); !written)
        return written.error();
    auto reading = Ledger::openForReading(copy);
    if (reading && *reading) {
        if (auto snapshot = (*reading)->snapshot(merged); !snapshot)
            reading = snapshot.error();
    }
    if (!reading)
        return Error {
            Wording::format(EntryUnusable, {name, QString(reading.error().message).replace(copy, name)})};
    if (!*reading)
        return ledger;
    QFile file(merged);
    if (!file.open(QIODevice::ReadOnly))
        return Error {PlatformMessages::cannotOpenFile(merged, file.errorString())};
    return file.readAll();
}

} // namespace

Result<SetupRestore::Checked> SetupRestore::check(const QString &zipPath, const SetupFiles &files)
{
    ZipReader zip(zipPath);
    if (auto opened = zip.open(); !opened)
        return opened.error();
    const auto entries = zip.entries();
    if (!entries)
        return entries.error();
    // A refusal of the archive's names says which names it may hold.
    const auto refused = [&files](const QString &reason) {
        return Error {reason + u'\n' +
                      Wording::format(RestoreTakesNames, {files.entryNames().join(QStringLiteral(", "))})};
    };

    // The directory first: names and declared sizes decide before any byte
    // is unpacked.
    const QString folder = leadingFolder(*entries);
    QHash<QString, QString> inArchive; // a set-up's name: the entry's own
    QString ledgerLog; // the entry of the ledger's write-ahead log
    const QString ledgerName = QLatin1String(FolderFiles::kLedgerName);
    for (const ZipReader::EntryInfo &entry : *entries) {
        if (leadsOutside(entry.name))
            return Error {Wording::format(EntryLeadsOutside, {entry.name})};
        const QString name = entry.name.mid(folder.size());
        if (name.isEmpty() || name.endsWith(u'/'))
            continue; // a folder's own entry
        if (files.leftAlone(name)) {
            if (name == Ledger::companionNames(ledgerName).value(0) && entry.declaredSize > 0)
                ledgerLog = entry.name;
            continue;
        }
        const SetupFiles::Member *member = files.find(name);
        if (!member)
            return refused(Wording::format(EntryNotOfSetUp, {entry.name}));
        if (inArchive.contains(name))
            return Error {Wording::format(EntryTwice, {entry.name})};
        inArchive.insert(name, entry.name);
        if (entry.declaredSize > static_cast<quint64>(member->maxBytes)) {
            return Error {Wording::format(
                EntryTooLarge,
                {entry.name, QString::number(entry.declaredSize), QString::number(member->maxBytes)})};
        }
    }
    for (const SetupFiles::Member &member : files.members()) {
        if (member.required && !inArchive.contains(member.entryName))
            return refused(Wording::format(EntryMissing, {member.entryName}));
    }

    // Then every file through the reader the program uses for it.
    Checked checked;
    for (auto it = inArchive.cbegin(); it != inArchive.cend(); ++it) {
        const SetupFiles::Member *member = files.find(it.key());
        auto bytes = zip.read(it.value(), member->maxBytes);
        if (!bytes)
            return bytes.error();
        if (member->kind == SetupFiles::Kind::Ledger && !ledgerLog.isEmpty()) {
            const auto log = zip.read(ledgerLog, member->maxBytes);
            if (!log)
                return log.error();
            bytes = withLog(*bytes, *log, it.value());
            if (!bytes)
                return bytes.error();
        }
        if (auto usable = SetupFiles::checkReadable(member->kind, *bytes, it.value()); !usable)
            return Error {Wording::format(EntryUnusable, {it.value(), usable.error().message})};
        checked.m_files.insert(it.key(), *bytes);
    }
    return checked;
}

Result<QString> SetupRestore::apply(const Checked &checked, const SetupFiles &files, const QDateTime &now)
{
    const auto current = SetupBackup::current(files);
    if (!current)
        return current.error();
    // A folder without any of the set-up's files (a new one) has nothing
    // worth keeping: no empty archive is left in it.
    Result<QString> safetyCopy = QString();
    if (!current->isEmpty())
        safetyCopy = SetupBackup::writeSafetyCopy(files, *current, now);
    if (!safetyCopy)
        return safetyCopy.error();

    // Every file of the set-up lives in the folder itself, which is what
    // lets them all be replaced at once.
    const QString folder = QDir::cleanPath(QDir(files.folder()).absolutePath());
    QList<ReplacementJournal::Change> changes;
    for (const SetupFiles::Member &member : files.members()) {
        const QFileInfo info(member.path);
        if (QDir::cleanPath(info.absolutePath()) != folder) {
            return Error {Wording::format(RestoreOutsideFolder, {member.path, folder})};
        }
        const QString fileName = info.fileName();
        const auto restored = checked.files().constFind(member.entryName);
        const bool replaced = restored != checked.files().constEnd();
        // An optional file the backup did not hold was not part of that
        // set-up: the folder must not keep it either.
        const bool removed =
            !replaced && !member.required && !member.onRequest && QFileInfo::exists(member.path);
        if (replaced || removed) {
            // Before the file: a database's write-ahead log left beside the
            // new file would be applied to it.
            for (const QString &companion : member.companionPaths)
                changes.append({QFileInfo(companion).fileName(), std::nullopt});
        }
        if (replaced)
            changes.append({fileName, *restored});
        else if (removed)
            changes.append({fileName, std::nullopt});
    }
    ReplacementJournal::Stage stage = ReplacementJournal::Stage::NothingChanged;
    if (auto replaced = ReplacementJournal::replace(files.folder(), changes, &stage); !replaced) {
        if (safetyCopy->isEmpty())
            return replaced.error();
        if (stage == ReplacementJournal::Stage::NothingChanged) {
            return Error {Wording::format(RestoreNothingReplaced, {replaced.error().message, *safetyCopy})};
        }
        return Error {Wording::format(RestoreFinishedLater, {replaced.error().message, *safetyCopy})};
    }
    return *safetyCopy;
}
