#pragma once

#include "backup/SetupFiles.h"
#include "backup/ZipWriter.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// Backups of the set-up as one zip archive.
class SetupBackup
{
public:
    SetupBackup() = delete;

    // The folder, inside the program folder, of the copies that a restore
    // makes of the set-up it replaces.
    static constexpr const char *kSafetyFolder = "Backups";

    // The operator's backup: the device list, the ten profiles, the text
    // table, the settings file and the week plan when there are ones, a
    // consistent snapshot of the ledger when there is one (taken while a run
    // may write it), plus the log when withLog and there is one. Each file must be usable by the program and
    // within its size limit, so that the archive can always be restored; the
    // first that is not fails the backup, named. Written atomically.
    // `stopped` is asked once the files are read: when it says so (the
    // window that asked has gone), no archive is written and the backup
    // fails without a reason to show.
    static Result<void> write(const SetupFiles &files, const QString &zipPath, bool withLog,
                              const std::function<bool()> &stopped = {});

    // Every file of the set-up that exists, the log included, as it is (the
    // ledger as a snapshot, or as its file when it cannot be read as a
    // database): what a restore must be able to put back.
    static Result<QList<ZipWriter::Entry>> current(const SetupFiles &files);

    // Writes those entries to <folder>/Backups/Tikvora-<yyyyMMdd-HHmmss>.zip
    // (with "-2", "-3", ... when the name is taken); returns its path.
    static Result<QString> writeSafetyCopy(const SetupFiles &files, const QList<ZipWriter::Entry> &entries,
                                           const QDateTime &now);

private:
    enum class Selection
    {
        Backup, // required files, checked; the log only when asked for
        Everything, // whatever exists, unchecked
    };
    static Result<QList<ZipWriter::Entry>> collect(const SetupFiles &files, Selection selection,
                                                   bool withLog);
};
