#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// The files that make up the program's set-up in its folder, as a backup
// archive holds them: those of FolderFiles that a backup holds (the device
// list, the ten profiles, the settings file, the text table, the week plan,
// the ledger and, when asked for, the log), each with the limit of the program's reader
// of it. Inside an archive each has a fixed name, so that a backup made by
// the program in one folder restores into another, whatever its executable
// is called.
class SetupFiles
{
public:
    enum class Kind
    {
        DeviceList,
        Profile,
        Settings,
        Texts,
        Log,
        Plan,
        Ledger, // the history of sends: an SQLite database
    };

    struct Member
    {
        QString entryName; // the name inside an archive
        QString path; // the file in the folder
        Kind kind = Kind::DeviceList;
        // A backup holds it; the settings file (absent until the port is
        // first set), the plan and the log are optional.
        bool required = true;
        // Held only when the operator asks for it (the log); a restore
        // leaves it alone when the archive lacks it.
        bool onRequest = false;
        // The most a backup holds of it: the file's limit in FolderFiles,
        // which the program's own reader of it holds it to, so that what is
        // restored is read back. Restoring refuses anything bigger before
        // it writes a byte.
        qint64 maxBytes = 0;
        // Files beside it that belong to this one file (a database's
        // write-ahead log): they go whenever it is replaced or removed.
        QStringList companionPaths;
    };

    // The files of a folder as tikvora-cli and the portable program name them.
    static SetupFiles inFolder(const QString &folder);
    explicit SetupFiles(const FolderFiles &files);

    // For tests: the member named `entryName` read from and written to
    // another path.
    void movePath(const QString &entryName, const QString &path);

    [[nodiscard]] const QString &folder() const { return m_folder; }
    [[nodiscard]] const QList<Member> &members() const { return m_members; }
    // nullptr for a name that is not one of the set-up's.
    [[nodiscard]] const Member *find(const QString &entryName) const;
    // The names inside an archive, in the members' order.
    [[nodiscard]] QStringList entryNames() const;
    // A name that an archive of a whole program folder holds beside the
    // set-up, which a restore leaves alone: the lock, a restore's journal,
    // the Backups folder, the ledger's companion files and moved-aside
    // copies, temporary files of cut-short writes, the program's own files.
    [[nodiscard]] bool leftAlone(const QString &entryName) const;

    // Reads a member's bytes (already within its size limit) the way the
    // program reads a file of this kind, and fails where the program could
    // not use it: a device list or log that cannot be decoded, a profile that
    // stops part-way, an INI file that cannot be read, a text table without
    // its section, a ledger that is not a whole one of this program's.
    // `name` is how errors name the file.
    static Result<void> checkReadable(Kind kind, const QByteArray &bytes, const QString &name);
    // The member's file where it is, as a restore checks it in an archive:
    // read within its limit, then checkReadable(); the ledger in place
    // (Ledger::checkInPlace), read-only, so that a run writing it meanwhile
    // is neither held up nor changed. A missing file passes: whether the
    // folder needs it is the caller's to say. Errors name the file's path.
    static Result<void> checkInFolder(const Member &member);

private:
    QString m_folder;
    QList<Member> m_members;
};
