#pragma once

#include "platform/IniFile.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every file of a program folder, and what the program does with each: the
// one place that names them. The windows, every command, the folder's lock,
// the backup and the clean-up of cut-short writes all ask this value, so a
// new file of the folder is added here once.
//
// The portable program and tikvora-cli use the names below. The windows name
// the settings and log files after their executable ("Tikvora" gives
// Tikvora.INI and Tikvora.Log), so that two programs in one folder under
// other names keep their own settings.
class FolderFiles
{
public:
    enum class File
    {
        Texts, // the interface texts
        Settings,
        List, // the device list
        Profile, // profiles 1 .. kProfileCount
        Log, // the transfer log
        Lock, // held while a program writes the folder
        Ledger, // the history of sends, an SQLite database
        Plan, // the week plan
        Journal, // a restore's journal, while it puts the files in place
        LogJournal, // the log lines of a run not yet rewritten into the log
    };

    // What a backup of the set-up does with a file.
    enum class Backup
    {
        No,
        Required, // the backup fails without it
        Optional, // held when it exists
        OnRequest, // held when it exists and the operator asks for it
    };

    struct Member
    {
        File file = File::Texts;
        int number = 0; // a profile's number, 0 for every other file
        QString name; // in the folder
        QString path;
        // The fixed name inside a backup archive: the portable program's,
        // so that a backup restores into a folder whatever its executable
        // is called.
        QString archiveName;
        // The program writes it (through an atomic write where it is a
        // whole-file write), so a kill may leave a temporary file beside it.
        bool written = false;
        Backup backup = Backup::No;
        // Temporary files of cut-short writes beside it are removed by the
        // lock's holder. Never for the ledger: the database's own journal
        // beside it is what brings it back after a crash.
        bool leftoversCleaned = false;
        // The most the program reads of it (its reader's limit, the one
        // number of the kMax...Bytes below): a larger file is refused,
        // naming it, by the reader, a backup, a restore and check alike.
        qint64 maxBytes = 0;
    };

    static constexpr int kProfileCount = 10;

    // The limits of the files, one number a file, which its reader takes.
    // A list is read only when it fits within its limit as it will be saved
    // (a list of 100,000 clocks and their statuses takes about 20 MiB).
    static constexpr qint64 kMaxListBytes = qint64 {64} * 1024 * 1024;
    // 121 lines of short texts and numbers take a few kilobytes.
    static constexpr qint64 kMaxProfileBytes = qint64 {64} * 1024;
    // The settings and the texts are INI files, held to the INI limit.
    static constexpr qint64 kMaxSettingsBytes = IniFile::kMaxFileBytes;
    static constexpr qint64 kMaxTextsBytes = IniFile::kMaxFileBytes;
    // A run cuts the log to it; the log viewer reads no more.
    static constexpr qint64 kMaxLogBytes = 10240000;
    // A plan is a few dozen lines; anything near this is not one.
    static constexpr qint64 kMaxPlanBytes = qint64 {256} * 1024;
    // The program reads a ledger of any size; this is the most a backup
    // archive holds of it and a restore unpacks: some years of nightly sends
    // to a thousand clocks, at the bench's bytes per attempt, with room to
    // spare.
    static constexpr qint64 kMaxLedgerBytes = qint64 {256} * 1024 * 1024;
    // What the lock's holder wrote into it, about itself.
    static constexpr qint64 kMaxLockBytes = 4096;
    // A restore's journal names a few dozen files.
    static constexpr qint64 kMaxJournalBytes = qint64 {64} * 1024;
    // A run of a hundred thousand clocks writes some 20 MB of lines; of them
    // only the newest that fit in the log can survive its cut.
    static constexpr qint64 kMaxLogJournalBytes = 8 * kMaxLogBytes;
    static constexpr const char *kTextsName = "TikvoraText.ini";
    static constexpr const char *kSettingsName = "Tikvora.INI";
    static constexpr const char *kListName = "List.txt";
    static constexpr const char *kLogName = "Tikvora.Log";
    static constexpr const char *kLockName = "Tikvora.lock";
    static constexpr const char *kLedgerName = "Tikvora.db";
    static constexpr const char *kPlanName = "Plan.ini";
    static constexpr const char *kJournalName = "Tikvora.restore";
    static constexpr const char *kSettingsExtension = ".INI";
    static constexpr const char *kLogExtension = ".Log";
    // Appended to the log's name: Tikvora.Log.journal.
    static constexpr const char *kLogJournalSuffix = ".journal";

    // No folder: every path is empty.
    FolderFiles() = default;
    // The folder with the portable program's names.
    explicit FolderFiles(QString folder);
    // The folder with the settings and log files named after an executable
    // (its file name or path; only the name counts).
    FolderFiles(QString folder, const QString &executable);

    // A folder as the program keeps it: absolute and clean, without a
    // trailing separator (the root keeps its "/"), so that messages name
    // its files plainly.
    static QString absoluteFolder(const QString &folder);

    [[nodiscard]] const QString &folder() const { return m_folder; }

    [[nodiscard]] QString name(File file, int number = 0) const;
    [[nodiscard]] QString path(File file, int number = 0) const;

    [[nodiscard]] QString texts() const { return path(File::Texts); }
    [[nodiscard]] QString settings() const { return path(File::Settings); }
    [[nodiscard]] QString list() const { return path(File::List); }
    [[nodiscard]] QString profile(int number) const { return path(File::Profile, number); }
    [[nodiscard]] QString log() const { return path(File::Log); }
    [[nodiscard]] QString lock() const { return path(File::Lock); }
    [[nodiscard]] QString ledger() const { return path(File::Ledger); }
    [[nodiscard]] QString plan() const { return path(File::Plan); }
    [[nodiscard]] QString journal() const { return path(File::Journal); }
    [[nodiscard]] QString logJournal() const { return path(File::LogJournal); }
    // The log journal beside the log file at `logPath`, whatever its name.
    static QString logJournalOf(const QString &logPath);

    // Any other file in the folder (an export's suggested name, the help).
    [[nodiscard]] QString inFolder(const QString &name) const;

    // Every file, profiles 1 to kProfileCount in order.
    [[nodiscard]] QList<Member> members() const;
    // The names of the files whose cut-short writes the lock's holder cleans.
    [[nodiscard]] QStringList leftoverNames() const;
    // The names of the files that a restore puts in place, each staged
    // beside it first (ReplacementJournal).
    [[nodiscard]] QStringList restoredNames() const;
    // Refuses an output path (a backup archive, a CSV export) that is one
    // of these files: writing there would replace the program's file with
    // something else. Paths are compared as the system resolves them: links
    // followed, "." and ".." taken out, relative to the current folder. The
    // error names the path and says to choose another.
    [[nodiscard]] Result<void> refuseAsOutput(const QString &outputPath) const;

    // "Profile<number>.txt".
    static QString profileName(int number);

    // Refuses to write a file of the folder at `path` when it is a symbolic
    // link that leads out of its folder: anyone who may write the folder
    // could otherwise have the program write into any file of the
    // operator's. A link to a file inside the folder (or a folder below it)
    // is followed, so that an operator may switch lists or profiles by a
    // link. The error names the file and where it leads.
    static Result<void> refuseLinkOut(const QString &path);

private:
    QString m_folder;
    QString m_settingsName = QLatin1String(kSettingsName);
    QString m_logName = QLatin1String(kLogName);
};
