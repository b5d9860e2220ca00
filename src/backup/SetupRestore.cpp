#include "backup/SetupRestore.h"

#include "backup/SetupBackup.h"
#include "backup/ZipReader.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

Error entryError(const QString &name, const QString &what)
{
    return Error {QStringLiteral("The archive entry \"%1\" %2").arg(name, what)};
}

// One file of the folder as it was before the restore touched it.
struct Previous
{
    QString path;
    std::optional<QByteArray> bytes; // nullopt: there was no file
};

Result<void> putBack(const Previous &previous)
{
    if (previous.bytes)
        return AtomicFile::write(previous.path, *previous.bytes);
    if (QFile::exists(previous.path) && !QFile::remove(previous.path))
        return Error {PlatformMessages::unableToWrite(previous.path)};
    return {};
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

    const auto previousOf = [&](const SetupFiles::Member &member) {
        Previous previous {member.path, std::nullopt};
        for (const ZipWriter::Entry &entry : *current) {
            if (entry.name == member.entryName)
                previous.bytes = entry.bytes;
        }
        return previous;
    };

    QList<Previous> changed;
    const auto rollBack = [&](const Error &failure) -> Error {
        for (const Previous &previous : changed) {
            if (auto back = putBack(previous); !back) {
                return Error {
                    QStringLiteral("%1 Putting back the replaced files failed too (%2); the previous "
                                   "set-up is in \"%3\".")
                        .arg(failure.message, back.error().message, *safetyCopy)};
            }
        }
        return Error {
            QStringLiteral("%1 The files replaced before were put back; the previous set-up is also "
                           "in \"%2\".")
                .arg(failure.message, *safetyCopy)};
    };

    for (const SetupFiles::Member &member : files.members()) {
        const auto restored = checked.files().constFind(member.entryName);
        if (restored != checked.files().constEnd()) {
            changed.append(previousOf(member));
            if (auto written = AtomicFile::write(member.path, *restored); !written)
                return rollBack(written.error());
        } else if (!member.required && !member.onRequest && QFileInfo::exists(member.path)) {
            // An optional file the backup did not hold was not part of that
            // set-up: the folder must not keep it either.
            changed.append(previousOf(member));
            if (!QFile::remove(member.path))
                return rollBack(Error {PlatformMessages::unableToWrite(member.path)});
        }
    }
    return *safetyCopy;
}
