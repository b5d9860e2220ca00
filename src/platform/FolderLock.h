#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <memory>

// One program per folder: a lock file in the program folder, held for as
// long as the object lives. A second program (the windows or a command of
// the command-line tool) that writes the same folder would otherwise save its
// own old copy of the device list or the log over what the first one saved.
//
// The hold is the system's lock on the open file (flock), which ends with
// the process however it ends: a lock file that a killed program left
// behind, empty, half written or naming a process that is gone, is free and
// is taken over. The file's text (process, program, computer) only names
// the holder in the refusal.
class FolderLock
{
public:
    static constexpr const char *kFileName = FolderFiles::kLockName;

    // Why a take failed.
    enum class Refusal
    {
        InUse, // another running program holds the folder
        Unusable, // the lock file cannot be made or used (not a regular file, full disk)
    };

    // Takes the folder's lock without waiting. Fails when another running
    // program holds it (the message names that program), and at once when
    // the lock's path is not a regular file (a folder, a link, a FIFO, a
    // device: the message names it and says what to do) or the lock file
    // cannot be made or locked (the system's reason). A folder in which no
    // file can be created is read-only for this program, which then cannot
    // write anything there either: it gets a lock that is not held
    // (isHeld() false) instead of an error. `refusal`, when given, receives
    // the kind of a failure.
    static Result<std::unique_ptr<FolderLock>> take(const QString &folder, Refusal *refusal = nullptr);

    // Releases the hold and removes the lock file.
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    [[nodiscard]] bool isHeld() const { return m_fd >= 0; }
    [[nodiscard]] const QString &folder() const { return m_folder; }

    // Removes what a write cut short by a kill left beside each named file:
    // the atomic write's temporary file (AtomicFile::temporaryName). Only
    // the holder of the lock may, since another program's write in progress
    // looks the same. Returns the names removed.
    QStringList removeLeftovers(const QStringList &fileNames) const;

    // Whether a file name is such a leftover of one of the named files.
    static bool isLeftoverOf(const QString &name, const QStringList &fileNames);

private:
    FolderLock(QString folder, QString path, int fd);

    QString m_folder;
    QString m_path;
    int m_fd = -1;
};
