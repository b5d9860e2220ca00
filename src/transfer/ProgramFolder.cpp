/*
 * Takes the folder's lock and, only once it is held, clears temporary files left beside the files
 * listed by writtenFiles().
 */
#include "transfer/ProgramFolder.h"

#include "devices/DeviceList.h"
#include "profiles/ProfileFile.h"
#include "settings/Settings.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"

// This list decides whose leftovers are removed, so a new file the program writes to its folder
// has to be added here.
QStringList ProgramFolder::writtenFiles(const QString &settingsName, const QString &logName)
{
    // The text table too: a restore of a backup writes it.
    QStringList names {QLatin1String(DeviceList::kFileName), settingsName, logName,
                       QLatin1String(TextTable::kFileName)};
    for (int number = 1; number <= ProfileFile::kProfileCount; ++number)
        names.append(ProfileFile::fileName(number));
    return names;
}

Result<std::unique_ptr<FolderLock>> ProgramFolder::take(const QString &folder, const TextTable &texts,
                                                        const QString &settingsName, const QString &logName)
{
    auto lock = FolderLock::take(folder);
    // Returns before the cleanup: while another program holds the folder, a temporary file there
    // may belong to a write still under way.
    if (!lock) {
        const QString &heading = texts.entry(FolderInUse);
        // Without a heading the lock's error goes out unchanged, not behind a bare ": ".
        if (heading.isEmpty())
            return lock.error();
        return Error {heading + QStringLiteral(": ") + lock.error().message};
    }
    (*lock)->removeLeftovers(writtenFiles(settingsName, logName));
    return lock;
}

Result<std::unique_ptr<FolderLock>> ProgramFolder::take(const QString &folder, const TextTable &texts)
{
    return take(folder, texts, QLatin1String(Settings::kFileName), QLatin1String(TransferLog::kFileName));
}
