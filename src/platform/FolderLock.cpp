#include "platform/FolderLock.h"

#include "platform/AtomicFile.h"
#include "platform/PlatformMessages.h"
#include "platform/Wording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

// The lock file is opened, locked and then checked to be still the file at
// the path; a program that removed it meanwhile makes this one try again.
constexpr int kAttempts = 8;
// The most of the lock file's text that is read to name its holder.
constexpr qsizetype kMaxInfoBytes = FolderFiles::kMaxLockBytes;
constexpr int kPidLine = 0;
constexpr int kApplicationLine = 1;
constexpr int kHostLine = 2;

// Closes a descriptor unless it was handed on.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// One of the "|"-separated words of a text entry, or the compiled-in word
// when the table's entry holds another count of words.
QString oneOf(int entry, int index, int count)
{
    QStringList words = Wording::text(entry).split(u'|');
    if (words.size() != count || words.at(index).isEmpty())
        words = Wording::builtIn(entry).split(u'|');
    return words.value(index);
}

QString kindOf(mode_t mode)
{
    constexpr int kKinds = 6;
    if (S_ISDIR(mode))
        return oneOf(LockFileKindsText, 0, kKinds);
    if (S_ISLNK(mode))
        return oneOf(LockFileKindsText, 1, kKinds);
    if (S_ISFIFO(mode))
        return oneOf(LockFileKindsText, 2, kKinds);
    if (S_ISSOCK(mode))
        return oneOf(LockFileKindsText, 3, kKinds);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return oneOf(LockFileKindsText, 4, kKinds);
    return oneOf(LockFileKindsText, 5, kKinds);
}

// What could not be done with the lock file.
enum class LockStep
{
    Opened,
    Created,
    Read,
    Locked,
};

QString stepText(LockStep step)
{
    constexpr int kSteps = 4;
    switch (step) {
    case LockStep::Opened:
        return oneOf(LockStepsText, 0, kSteps);
    case LockStep::Created:
        return oneOf(LockStepsText, 1, kSteps);
    case LockStep::Read:
        return oneOf(LockStepsText, 2, kSteps);
    case LockStep::Locked:
        break;
    }
    return oneOf(LockStepsText, 3, kSteps);
}

Error notAFile(const QString &path, mode_t mode)
{
    return Error {Wording::format(LockNotAFileText, {QDir::toNativeSeparators(path), kindOf(mode)})};
}

Error cannotUse(const QString &path, LockStep step, int error)
{
    return Error {Wording::format(
        LockCannotUseText,
        {QDir::toNativeSeparators(path), stepText(step), PlatformMessages::systemError(error)})};
}

// The lock file's text: process, program and computer, one a line, as
// QLockFile writes it, so that either can read the other's.
QByteArray holderInfo()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
        QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

QString holderText(int fd)
{
    QString unknown = Wording::text(AnotherProgramText);
    QByteArray bytes(kMaxInfoBytes, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    if (got <= 0)
        return unknown;
    bytes.truncate(got);
    const QList<QByteArray> lines = bytes.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(kPidLine).toLongLong(&ok);
    if (!ok || pid <= 0)
        return unknown;
    const QString application = QString::fromUtf8(lines.value(kApplicationLine));
    const QString host = QString::fromUtf8(lines.value(kHostLine));
    return Wording::format(ProgramOnComputerText,
                           {application.isEmpty() ? unknown : application, QString::number(pid),
                            host.isEmpty() ? Wording::text(ThisComputerText) : host});
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FolderLock::FolderLock(QString folder, QString path, int fd)
    : m_folder(std::move(folder)), m_path(std::move(path)), m_fd(fd)
{ }

FolderLock::~FolderLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a program that opened this file meanwhile
    // and gets the lock after the close finds the file gone and starts over.
    const QByteArray native = QFile::encodeName(m_path);
    struct stat atPath = {};
    struct stat held = {};
    if (::lstat(native.constData(), &atPath) == 0 && ::fstat(m_fd, &held) == 0 && sameFile(atPath, held))
        ::unlink(native.constData());
    ::close(m_fd);
}

Result<std::unique_ptr<FolderLock>> FolderLock::take(const QString &folder, Refusal *refusal)
{
    const QString path = FolderFiles(folder).lock();
    const QByteArray native = QFile::encodeName(path);
    const auto refuse = [refusal](Refusal kind, Error error) {
        if (refusal)
            *refusal = kind;
        return error;
    };

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        struct stat before = {};
        const bool existed = ::lstat(native.constData(), &before) == 0;
        // Never opened: a FIFO would wait for a writer, a link to a device
        // would never end, a folder cannot hold a lock.
        if (existed && !S_ISREG(before.st_mode))
            return refuse(Refusal::Unusable, notAFile(path, before.st_mode));

        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        constexpr mode_t kMode = 0644;
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | kFlags, kMode);
        if (fd < 0 && existed && errno == EACCES) {
            // A lock file left by another user, or without write permission:
            // the system's lock needs only reading.
            fd = ::open(native.constData(), O_RDONLY | kFlags);
            if (fd < 0 && errno == EACCES && before.st_uid == ::geteuid() &&
                ::chmod(native.constData(), kMode) == 0)
                fd = ::open(native.constData(), O_RDWR | kFlags);
        }
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT)
                continue; // removed meanwhile
            if (error == ELOOP)
                return refuse(Refusal::Unusable, notAFile(path, S_IFLNK));
            // No file can be made in a read-only folder: nothing else can be
            // written there either.
            if (!existed && (error == EACCES || error == EPERM || error == EROFS))
                return std::unique_ptr<FolderLock>(new FolderLock(folder, path, -1));
            return refuse(Refusal::Unusable,
                          cannotUse(path, existed ? LockStep::Opened : LockStep::Created, error));
        }
        Descriptor descriptor(fd);
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0)
            return refuse(Refusal::Unusable, cannotUse(path, LockStep::Read, errno));
        if (!S_ISREG(opened.st_mode))
            return refuse(Refusal::Unusable, notAFile(path, opened.st_mode));

        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EWOULDBLOCK) {
                return refuse(Refusal::InUse,
                              Error {Wording::format(FolderInUseByText,
                                                     {QDir::toNativeSeparators(folder), holderText(fd),
                                                      QDir::toNativeSeparators(path)})});
            }
            return refuse(Refusal::Unusable, cannotUse(path, LockStep::Locked, error));
        }
        struct stat now = {};
        if (::lstat(native.constData(), &now) != 0 || !sameFile(now, opened))
            continue; // its holder removed it as it ended: a new one is made

        // Held. The text only names this program to a second one: when it
        // cannot be written (a full disk, a read-only lock file), the hold
        // stands all the same.
        const QByteArray info = holderInfo();
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written = ::pwrite(fd, info.constData(), size_t(info.size()), 0);
        }
        return std::unique_ptr<FolderLock>(new FolderLock(folder, path, descriptor.release()));
    }
    return refuse(Refusal::Unusable,
                  Error {Wording::format(LockKeepsChangingText, {QDir::toNativeSeparators(path)})});
}

bool FolderLock::isLeftoverOf(const QString &name, const QStringList &fileNames)
{
    return std::any_of(fileNames.begin(), fileNames.end(), [&name](const QString &fileName) {
        return AtomicFile::isTemporaryOf(name, fileName);
    });
}

QStringList FolderLock::removeLeftovers(const QStringList &fileNames) const
{
    QStringList removed;
    if (!isHeld())
        return removed;
    const QDir dir(m_folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (isLeftoverOf(name, fileNames) && QFile::remove(dir.filePath(name)))
            removed.append(name);
    }
    return removed;
}
