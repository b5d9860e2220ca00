#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// A small file system of its own (tmpfs) in a folder, for as long as it
// lives, that a test can fill up to its last byte and empty again: a disk
// without room. Mounting takes root (CI runs as root); works() is false
// where it cannot be had (the test is then skipped).
class SmallDisk
{
public:
    SmallDisk(const QString &parent, qint64 bytes) : m_path(QDir(parent).filePath(QStringLiteral("disk")))
    {
        if (!QDir().mkpath(m_path))
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_works = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                          options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_works)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    [[nodiscard]] bool works() const { return m_works; }
    [[nodiscard]] const QString &path() const { return m_path; }

    // Takes every byte that is left; true when the disk is full.
    bool fill() const
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        for (qint64 chunk = 64 * 1024; chunk > 0; chunk /= 2) {
            const QByteArray bytes(chunk, 'f');
            while (filler.write(bytes) == chunk) { }
        }
        return true;
    }

    // Gives the room back.
    [[nodiscard]] bool empty() const { return QFile::remove(fillerPath()); }

private:
    [[nodiscard]] QString fillerPath() const { return QDir(m_path).filePath(QStringLiteral("filler")); }

    QString m_path;
    bool m_works = false;
};
