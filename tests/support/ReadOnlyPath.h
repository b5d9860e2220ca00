#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Makes a folder read-only, or a file impossible to replace, for as long as
// it lives. The permission bits do it for a normal user; root, whom they do
// not stop, gets the file system's immutable flag instead. works() is false
// where neither holds (the test is then skipped).
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const QString &path) : m_path(path), m_permissions(QFile::permissions(path))
    {
        QFile::setPermissions(m_path,
                              m_permissions &
                                  ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther));
        if (QFileInfo(m_path).isWritable())
            m_immutable = setImmutable(true);
        m_works = !QFileInfo(m_path).isWritable();
    }
    ~ReadOnlyPath() { release(); }
    ReadOnlyPath(const ReadOnlyPath &) = delete;
    ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;

    bool works() const { return m_works; }

    // Writable again, before the end of the test.
    void release()
    {
        if (m_immutable)
            setImmutable(false);
        m_immutable = false;
        QFile::setPermissions(m_path, m_permissions);
    }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_immutable = false;
    bool m_works = false;
};
