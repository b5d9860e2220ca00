#include "backup/SetupRestore.h"

#include "backup/SetupBackup.h"
#include "backup/ZipReader.h"
#include "platform/ReplacementJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

Error entryError(const QString &name, const QString &what)
{
    return Error {QStringLiteral("The archive entry \"%1\" %2").arg(name, what)};
}

} // namespace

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
            return entryError(entry.name, QStringLiteral("leads outside the program folder."));
        const SetupFiles::Member *member = files.find(entry.name);
        if (!member)
            return entryError(entry.name, QStringLiteral("is not a file of the set-up."));
        if (seen.contains(entry.name))
            return Error {QStringLiteral("The archive holds \"%1\" twice.").arg(entry.name)};
        seen.insert(entry.name);
        if (entry.declaredSize > static_cast<quint64>(member->maxBytes)) {
            return entryError(entry.name,
                              QStringLiteral("declares %1 bytes; at most %2 are allowed.")
                                  .arg(entry.declaredSize)
                                  .arg(member->maxBytes));
        }
    }
    for (const SetupFiles::Member &member : files.members()) {
        if (member.required && !seen.contains(member.entryName))
            return Error {QStringLiteral("The archive lacks \"%1\".").arg(member.entryName)};
    }

    // Then every file through the reader the program uses for it.
    Checked checked;
    for (const ZipReader::EntryInfo &entry : *entries) {
        const SetupFiles::Member *member = files.find(entry.name);
        auto bytes = zip.read(entry.name, member->maxBytes);
        if (!bytes)
            return bytes.error();
        if (auto usable = SetupFiles::checkReadable(member->kind, *bytes, entry.name); !usable)
            return entryError(entry.name, QStringLiteral("cannot be used: ") + usable.error().message);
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
        if (restored != checked.files().constEnd())
            changes.append({fileName, *restored});
        else if (!member.required && !member.onRequest && QFileInfo::exists(member.path))
            // An optional file the backup did not hold was not part of that
            // set-up: the folder must not keep it either.
            changes.append({fileName, std::nullopt});
    }
    ReplacementJournal::Stage stage = ReplacementJournal::Stage::NothingChanged;
    if (auto replaced = ReplacementJournal::replace(files.folder(), changes, &stage); !replaced) {
        if (stage == ReplacementJournal::Stage::NothingChanged) {
            return Error {QStringLiteral("%1 No file was replaced; the previous set-up is also in \"%2\".")
                              .arg(replaced.error().message, *safetyCopy)};
        }
        return Error {
            QStringLiteral("%1 The restore is finished when the folder is next opened; the previous "
                           "set-up is in \"%2\".")
                .arg(replaced.error().message, *safetyCopy)};
    }
    return *safetyCopy;
}
