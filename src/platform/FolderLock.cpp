#include "platform/FolderLock.h"

#include <QDir>
#include <QFileInfo>

namespace {

// QSaveFile's temporary file: the file's name, "." and six letters or digits.
constexpr qsizetype kLeftoverSuffixLength = 7;

bool isLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

QString holderText(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application))
        return QStringLiteral("another program");
    return QStringLiteral("%1 (process %2 on %3)")
        .arg(application.isEmpty() ? QStringLiteral("another program") : application)
        .arg(pid)
        .arg(host.isEmpty() ? QStringLiteral("this computer") : host);
}

} // namespace

FolderLock::FolderLock(const QString &folder) : m_folder(folder), m_lock(FolderFiles(folder).lock())
{
    // A program may keep its folder for days: only a lock whose process is
    // gone is stale, never one that is merely old.
    m_lock.setStaleLockTime(0);
}

FolderLock::~FolderLock() = default;

Result<std::unique_ptr<FolderLock>> FolderLock::take(const QString &folder)
{
    std::unique_ptr<FolderLock> lock(new FolderLock(folder));
    if (lock->m_lock.tryLock(0)) {
        lock->m_held = true;
        return lock;
    }
    const QString path = QDir::toNativeSeparators(lock->m_lock.fileName());
    switch (lock->m_lock.error()) {
    case QLockFile::LockFailedError:
        return Error {QStringLiteral("The folder \"%1\" is in use by %2; its lock file is \"%3\".")
                          .arg(QDir::toNativeSeparators(folder), holderText(lock->m_lock), path)};
    case QLockFile::PermissionError:
    case QLockFile::UnknownError:
    case QLockFile::NoError:
        break;
    }
    if (!QFileInfo(folder).isWritable())
        return lock;
    return Error {QStringLiteral("The lock file \"%1\" cannot be created.").arg(path)};
}

bool FolderLock::isLeftoverOf(const QString &name, const QStringList &fileNames)
{
    if (name.size() <= kLeftoverSuffixLength || name.at(name.size() - kLeftoverSuffixLength) != u'.')
        return false;
    for (qsizetype i = name.size() - kLeftoverSuffixLength + 1; i < name.size(); ++i) {
        if (!isLetterOrDigit(name.at(i)))
            return false;
    }
    return fileNames.contains(name.left(name.size() - kLeftoverSuffixLength));
}

QStringList FolderLock::removeLeftovers(const QStringList &fileNames) const
{
    QStringList removed;
    if (!m_held)
        return removed;
    const QDir dir(m_folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (isLeftoverOf(name, fileNames) && QFile::remove(dir.filePath(name)))
            removed.append(name);
    }
    return removed;
}
