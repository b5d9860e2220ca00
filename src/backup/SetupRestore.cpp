#include "backup/SetupRestore.h"

#include "backup/SetupBackup.h"
#include "backup/ZipReader.h"
#include "platform/PlatformMessages.h"
#include "platform/ReplacementJournal.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

bool SetupRestore::leadsOutside(const QString &entryName)
{
    if (entryName.startsWith(u'/') || entryName.startsWith(u'\\') || QDir::isAbsolutePath(entryName))
        return true;
    // "C:x" is relative to a drive's current folder on Windows: outside too.
    if (entryName.size() >= 2 && entryName.at(1) == u':')
        return true;
    const QStringList parts = entryName.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

Result<SetupRestore::Checked> SetupRestore::check(const QString &zipPath, const SetupFiles &files)
{
    ZipReader zip(zipPath);
    if (auto opened = zip.open(); !opened)
        return opened.error();
    const auto entries = zip.entries();
    if (!entries)
        return entries.error();

    // The directory first: names and declared sizes decide before any byte
    // is unpacked.
    QSet<QString> seen;
    for (const ZipReader::EntryInfo &entry : *entries) {
        if (leadsOutside(entry.name))
            return Error {Wording::format(EntryLeadsOutside, {entry.name})};
        const SetupFiles::Member *member = files.find(entry.name);
        if (!member)
            return Error {Wording::format(EntryNotOfSetUp, {entry.name})};
        if (seen.contains(entry.name))
            return Error {Wording::format(EntryTwice, {entry.name})};
        seen.insert(entry.name);
        if (entry.declaredSize > static_cast<quint64>(member->maxBytes)) {
            return Error {Wording::format(
                EntryTooLarge,
                {entry.name, QString::number(entry.declaredSize), QString::number(member->maxBytes)})};
        }
    }
    for (const SetupFiles::Member &member : files.members()) {
        if (member.required && !seen.contains(member.entryName))
            return Error {Wording::format(EntryMissing, {member.entryName})};
    }

    // Then every file through the reader the program uses for it.
    Checked checked;
    for (const ZipReader::EntryInfo &entry : *entries) {
        const SetupFiles::Member *member = files.find(entry.name);
        auto bytes = zip.read(entry.name, member->maxBytes);
        if (!bytes)
            return bytes.error();
        if (auto usable = SetupFiles::checkReadable(member->kind, *bytes, entry.name); !usable)
            return Error {Wording::format(EntryUnusable, {entry.name, usable.error().message})};
        checked.m_files.insert(entry.name, *bytes);
    }
    return checked;
}

Result<QString> SetupRestore::apply(const Checked &checked, const SetupFiles &files, const QDateTime &now)
{
    const auto current = SetupBackup::current(files);
    if (!current)
        return current.error();
    const auto safetyCopy = SetupBackup::writeSafetyCopy(files, *current, now);
    if (!safetyCopy)
        return safetyCopy.error();

    // Every file of the set-up lives in the folder itself, which is what
    // lets them all be replaced at once.
    const QString folder = QDir::cleanPath(QDir(files.folder()).absolutePath());
    QList<ReplacementJournal::Change> changes;
    for (const SetupFiles::Member &member : files.members()) {
        const QFileInfo info(member.path);
        if (QDir::cleanPath(info.absolutePath()) != folder) {
            return Error {QStringLiteral("\"%1\" is not in the program folder \"%2\"; nothing was replaced.")
                              .arg(member.path, folder)};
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
        if (stage == ReplacementJournal::Stage::NothingChanged) {
            return Error {Wording::format(RestoreNothingReplaced, {replaced.error().message, *safetyCopy})};
        }
        return Error {Wording::format(RestoreFinishedLater, {replaced.error().message, *safetyCopy})};
    }
    return *safetyCopy;
}
