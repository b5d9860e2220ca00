#pragma once

#include "backup/SetupFiles.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

// Puts a backup archive's set-up in place of the folder's.
//
// Nothing is replaced until the whole archive has passed: only the set-up's
// own names, none leading out of the folder or given twice, every required
// file present, each within its size limit both as declared and as unpacked,
// undamaged, and usable by the program's reader for it. Then the current
// set-up is saved to a time-stamped archive, and the files are replaced
// all together.
class SetupRestore
{
public:
    SetupRestore() = delete;

    // An archive that passed every check, with the bytes it puts in place.
    class Checked
    {
    public:
        [[nodiscard]] const QHash<QString, QByteArray> &files() const { return m_files; }

    private:
        friend class SetupRestore;
        QHash<QString, QByteArray> m_files; // by entry name
    };

    // Fails with the first reason the archive cannot be restored.
    static Result<Checked> check(const QString &zipPath, const SetupFiles &files);

    // Saves the current set-up (SetupBackup::writeSafetyCopy), then replaces
    // the files that the archive holds all together (ReplacementJournal): a
    // kill at any moment leaves the old set-up or the new one, whole. A
    // settings file, week plan or ledger that the archive lacks is removed,
    // as the set-up it came from had none (the safety copy keeps it); the
    // log stays unless the archive holds one. The ledger's write-ahead log
    // goes whenever the ledger is replaced or removed. The error
    // of a failure says whether nothing was replaced or the restore is
    // finished when the folder is next opened. Returns the safety copy's
    // path, empty when the folder held none of the set-up's files.
    static Result<QString> apply(const Checked &checked, const SetupFiles &files, const QDateTime &now);

    // An entry name that is absolute or climbs out with "..".
    static bool leadsOutside(const QString &entryName);
};
