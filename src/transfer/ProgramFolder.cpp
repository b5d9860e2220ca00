#include "transfer/ProgramFolder.h"

#include "devices/DeviceList.h"
#include "platform/ReplacementJournal.h"
#include "profiles/ProfileFile.h"
#include "settings/Settings.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A path as the system resolves it, whether or not the file exists: its
// links followed and its folder made canonical.
QString resolved(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    constexpr int kMaxLinks = 40;
    for (int depth = 0; depth < kMaxLinks && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

QStringList ProgramFolder::writtenFiles(const QString &settingsName, const QString &logName)
{
    // The text table too: a restore of a backup writes it.
    QStringList names {QLatin1String(DeviceList::kFileName), settingsName, logName,
                       QLatin1String(TextTable::kFileName), QLatin1String(ReplacementJournal::kFileName)};
    for (int number = 1; number <= ProfileFile::kProfileCount; ++number)
        names.append(ProfileFile::fileName(number));
    return names;
}

QStringList ProgramFolder::ownFiles(const QString &settingsName, const QString &logName)
{
    return writtenFiles(settingsName, logName) << QLatin1String(FolderLock::kFileName);
}

Result<void> ProgramFolder::refuseOwnFile(const QString &folder, const QString &outputPath,
                                          const QString &settingsName, const QString &logName)
{
    const QString output = resolved(outputPath);
    const QDir dir(folder);
    for (const QString &name : ownFiles(settingsName, logName)) {
        if (resolved(dir.filePath(name)) == output) {
            return Error {
                QStringLiteral("\"%1\" is the program's own file %2 in \"%3\"; choose another file.")
                    .arg(QDir::toNativeSeparators(outputPath), name, QDir::toNativeSeparators(folder))};
        }
    }
    return {};
}

Result<void> ProgramFolder::refuseOwnFile(const QString &folder, const QString &outputPath)
{
    return refuseOwnFile(folder, outputPath, QLatin1String(Settings::kFileName),
                         QLatin1String(TransferLog::kFileName));
}

Result<std::unique_ptr<FolderLock>> ProgramFolder::take(const QString &folder, const TextTable &texts,
                                                        const QString &settingsName, const QString &logName)
{
    FolderLock::Refusal refusal = FolderLock::Refusal::InUse;
    auto lock = FolderLock::take(folder, &refusal);
    if (!lock) {
        const QString &heading =
            texts.entry(refusal == FolderLock::Refusal::InUse ? FolderInUse : FolderCannotBeLocked);
        if (heading.isEmpty())
            return lock.error();
        return Error {heading + QStringLiteral(": ") + lock.error().message};
    }
    const QStringList written = writtenFiles(settingsName, logName);
    if ((*lock)->isHeld()) {
        // A restore cut short is finished, or undone, before anything of the
        // folder is read.
        if (auto recovered = ReplacementJournal::recover(folder, written); !recovered) {
            const QString &heading = texts.entry(RestoreFailed);
            return Error {heading.isEmpty() ? recovered.error().message
                                            : heading + QStringLiteral(" ") + recovered.error().message};
        }
    }
    (*lock)->removeLeftovers(written);
    return lock;
}

Result<std::unique_ptr<FolderLock>> ProgramFolder::take(const QString &folder, const TextTable &texts)
{
    return take(folder, texts, QLatin1String(Settings::kFileName), QLatin1String(TransferLog::kFileName));
}
