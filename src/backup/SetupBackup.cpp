/*
 * Reads the files that a SetupFiles lists into zip entries and writes them out as one archive.
 * collect() does the reading for two selections: write() takes the checked one and saves it under
 * the path it is given, while current() takes whatever exists and hands the entries back, in the
 * form writeSafetyCopy() accepts. The contents stay in memory until AtomicFile::write() gets the
 * finished archive, so a file that cannot be read or an archive that cannot be built ends the work
 * before the target is touched. No state is kept between calls.
 */
#include "backup/SetupBackup.h"

#include "ledger/Ledger.h"

#include "platform/AtomicFile.h"
#include "platform/PlatformMessages.h"
#include "platform/RegularFile.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

Result<QByteArray> readLimited(const SetupFiles::Member &member)
{
    return RegularFile::readAll(member.path, member.maxBytes);
}

// The ledger as one consistent moment, taken while a run may write it: its
// file alone would miss what its write-ahead log holds.
Result<QByteArray> snapshotOf(const SetupFiles::Member &member)
{
    const auto ledger = Ledger::openForReading(member.path);
    if (!ledger)
        return ledger.error();
    // Success with a null ledger is answered as a missing file. collect() has seen the file exist,
    // but it can go before it is opened here.
    if (!*ledger)
        return Error {PlatformMessages::cannotOpenFile(member.path, Wording::text(FileDoesNotExist))};
    // The folder and the snapshot in it are deleted when this function returns, so the bytes have
    // to be in memory by then.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("snapshot.db"));
    if (!scratch.isValid())
        return Error {PlatformMessages::cannotCreateFile(
            copy, PlatformMessages::inUsersLanguage(scratch.errorString()))};
    if (auto taken = (*ledger)->snapshot(copy); !taken)
        return taken.error();
    // The limit is applied to the snapshot, which is what the archive will hold, and not to the
    // ledger's own file.
    auto bytes = RegularFile::readAll(copy, member.maxBytes);
    // The scratch path means nothing to the operator and is gone by the time the message shows, so
    // the ledger's path takes its place.
    if (!bytes)
        return Error {QString(bytes.error().message).replace(copy, member.path)};
    return bytes;
}

} // namespace

Result<QList<ZipWriter::Entry>> SetupBackup::collect(const SetupFiles &files, Selection selection,
                                                     bool withLog)
{
    QList<ZipWriter::Entry> entries;
    for (const SetupFiles::Member &member : files.members()) {
        const bool exists = QFileInfo::exists(member.path);
        if (selection == Selection::Backup) {
            if (member.onRequest && !withLog)
                continue;
            if (!exists && member.required) {
                return Error {PlatformMessages::cannotOpenFile(member.path, Wording::text(FileDoesNotExist))};
            }
        }
        // In a backup only optional members get this far without a file; a missing required one
        // has already failed above.
        if (!exists)
            continue;
        const auto cannotUse = [&member](const Error &error) {
            return Error {Wording::format(BackupMemberUnusable, {member.path, error.message})};
        };
        // Read once: the bytes checked are the bytes archived. A ledger that
        // cannot be read as one still goes into a safety copy as it is.
        auto bytes = member.kind == SetupFiles::Kind::Ledger ? snapshotOf(member) : readLimited(member);
        // A backup has no such second try, since its ledger must open. The plain read keeps to the
        // size limit too, so a ledger file that exceeds it still fails both selections.
        if (!bytes && member.kind == SetupFiles::Kind::Ledger && selection == Selection::Everything)
            bytes = readLimited(member);
        if (!bytes)
            return selection == Selection::Backup ? cannotUse(bytes.error()) : bytes.error();
        if (selection == Selection::Backup) {
            if (auto usable = SetupFiles::checkReadable(member.kind, *bytes, member.path); !usable)
                return cannotUse(usable.error());
        }
        // The time is that of the file in the folder, for the ledger as well, not that of its
        // fresh snapshot.
        entries.append({member.entryName, *bytes, QFileInfo(member.path).lastModified()});
    }
    return entries;
}

Result<void> SetupBackup::write(const SetupFiles &files, const QString &zipPath, bool withLog,
                                const std::function<bool()> &stopped)
{
    const auto entries = collect(files, Selection::Backup, withLog);
    if (!entries)
        return entries.error();
    // An empty function counts as never stopped. It is asked just this once, so a stop that comes
    // during the build no longer prevents the archive.
    if (stopped && stopped())
        return Error {};
    const auto archive = ZipWriter::build(*entries);
    if (!archive)
        return archive.error();
    return AtomicFile::write(zipPath, *archive);
}

Result<QList<ZipWriter::Entry>> SetupBackup::current(const SetupFiles &files)
{
    // The last argument has no effect here: collect() looks at withLog for a backup only.
    return collect(files, Selection::Everything, true);
}

Result<QString> SetupBackup::writeSafetyCopy(const SetupFiles &files, const QList<ZipWriter::Entry> &entries,
                                             const QDateTime &now)
{
    const QString folder = QDir(files.folder()).filePath(QLatin1String(kSafetyFolder));
    if (!QDir().mkpath(folder))
        return Error {PlatformMessages::cannotCreateFile(folder, Wording::text(FolderNotCreated))};
    const QString stem = QStringLiteral("Tikvora-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = QDir(folder).filePath(stem + QStringLiteral(".zip"));
    // With the plain name and "-2" both taken, the body runs for n = 2 and n = 3 and the loop ends
    // on "-3".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1-%2.zip").arg(stem).arg(n));

    const auto archive = ZipWriter::build(entries);
    if (!archive)
        return archive.error();
    if (auto written = AtomicFile::write(path, *archive); !written)
        return written.error();
    return path;
}
