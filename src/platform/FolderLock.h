#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

// One program per folder: a lock file in the program folder, held for as
// long as the object lives. A second program (the windows or a command of
// the command-line tool) that writes the same folder would otherwise save its
// own old copy of the device list or the log over what the first one saved.
// A lock left behind by a program that was killed is taken over.
class FolderLock
{
public:
    static constexpr const char *kFileName = FolderFiles::kLockName;

    // Takes the folder's lock without waiting. Fails when another running
    // program holds it; the message names that program. A folder in which no
    // file can be created is read-only for this program, which then cannot
    // write anything there either: it gets a lock that is not held
    // (isHeld() false) instead of an error.
    static Result<std::unique_ptr<FolderLock>> take(const QString &folder);

    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    [[nodiscard]] bool isHeld() const { return m_held; }
    [[nodiscard]] const QString &folder() const { return m_folder; }

    // Removes what a write cut short by a kill left beside each named file:
    // the atomic write's temporary file, "<name>." and six letters or
    // digits. Only the holder of the lock may, since another program's
    // write in progress looks the same. Returns the names removed.
    QStringList removeLeftovers(const QStringList &fileNames) const;

    // Whether a file name is such a leftover of one of the named files.
    static bool isLeftoverOf(const QString &name, const QStringList &fileNames);

private:
    explicit FolderLock(const QString &folder);

    QString m_folder;
    QLockFile m_lock;
    bool m_held = false;
};
