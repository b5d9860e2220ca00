#include "platform/AtomicFile.h"

#include "platform/PlatformText.h"
#include "platform/Wording.h"

#include "platform/PlatformMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr QLatin1String kTemporaryMark(".~tikvora-");
constexpr int kTemporaryDigits = 8;
// A name taken by another write is tried again with another number.
constexpr int kNameAttempts = 16;

bool isLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// The file a write replaces: the path, or where its links lead.
QString finalPath(const QString &path)
{
    QFileInfo info(path);
    constexpr int kMaxLinks = 40; // as many as the system itself follows
    for (int depth = 0; depth < kMaxLinks && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// A temporary file beside the target that exists only for this write: it is
// created new (never opened when another write already made it) and removed
// unless it was renamed over the target.
class TemporaryFile : public QFile
{
public:
    explicit TemporaryFile(QString target) : m_target(std::move(target)) { }
    ~TemporaryFile() override { discard(); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool open(OpenMode mode) override
    {
        const QFileInfo target(m_target);
        if (target.isDir()) {
            setErrorString(Wording::text(PathIsAFolderText));
            return false;
        }
        if (target.exists() && !target.isWritable()) {
            setErrorString(Wording::text(FileNotWritableText));
            return false;
        }
        const QDir folder = target.absoluteDir();
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            setFileName(folder.filePath(
                AtomicFile::temporaryName(target.fileName(), QRandomGenerator::system()->generate())));
            if (QFile::open(mode | QIODevice::NewOnly)) {
                m_created = true;
                if (target.exists())
                    setPermissions(target.permissions());
                return true;
            }
            if (!QFile::exists(fileName()))
                return false; // the folder refuses it: the reason is QFile's
        }
        return false;
    }

    bool commit()
    {
        if (!m_created || !isOpen())
            return false;
        if (!flush())
            return fail(errorString());
        // On the disk before the rename: a power cut must not leave an
        // empty file under the final name.
        if (::fsync(handle()) != 0)
            return fail(PlatformMessages::systemError(errno));
        close();
        if (std::rename(QFile::encodeName(fileName()).constData(), QFile::encodeName(m_target).constData()) !=
            0)
            return fail(PlatformMessages::systemError(errno));
        m_created = false;
        return true;
    }

    void discard()
    {
        if (isOpen())
            close();
        if (m_created)
            QFile::remove(fileName());
        m_created = false;
    }

private:
    // Throws the temporary file away; the reason is kept for the error,
    // which closing and removing would clear.
    bool fail(const QString &reason)
    {
        discard();
        setErrorString(reason);
        return false;
    }

    QString m_target;
    bool m_created = false;
};

class TemporaryFileTarget : public AtomicFile::Target
{
public:
    explicit TemporaryFileTarget(const QString &path) : m_file(finalPath(path)) { }

    QIODevice &device() override { return m_file; }
    bool commit() override { return m_file.commit(); }
    void cancelWriting() override { m_file.discard(); }

private:
    TemporaryFile m_file;
};

// The device's reason, but "disk full" for a disk without room, which the
// system words as obscurely as "No space left on device" or not at all.
QString reason(const QIODevice &device)
{
    const auto *const file = qobject_cast<const QFileDevice *>(&device);
    const bool full = (file != nullptr && file->error() == QFileDevice::ResourceError) ||
        device.errorString() == qt_error_string(ENOSPC) ||
        device.errorString() == PlatformMessages::systemError(ENOSPC);
    return full ? PlatformMessages::diskFull() : PlatformMessages::inUsersLanguage(device.errorString());
}

} // namespace

std::unique_ptr<AtomicFile::Target> AtomicFile::saveFile(const QString &path)
{
    return std::make_unique<TemporaryFileTarget>(path);
}

Result<void> AtomicFile::write(const QString &path, const QByteArray &bytes)
{
    const auto target = saveFile(path);
    return write(*target, path, bytes);
}

Result<void> AtomicFile::write(Target &target, const QString &path, const QByteArray &bytes)
{
    QIODevice &device = target.device();
    auto *const file = qobject_cast<QFileDevice *>(&device);
    auto failure = [&] {
        return Error {PlatformMessages::cannotCreateFile(path, reason(device))};
    };
    if (!device.open(QIODevice::WriteOnly))
        return failure();
    // A disk that fills up takes part of a write without an error; only
    // the next write says why. So the rest is written until it is all in
    // or a write fails with its reason.
    qint64 done = 0;
    while (done < bytes.size()) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(done);
        const qint64 written = device.write(rest.data(), rest.size());
        if (written <= 0) {
            // The reason is taken first: cancelling replaces it with its own.
            Error error = failure();
            target.cancelWriting();
            return error;
        }
        done += written;
    }
    // What is still buffered goes now, while its error can be told: a
    // commit that flushes it reports none.
    if (file != nullptr && !file->flush()) {
        Error error = failure();
        target.cancelWriting();
        return error;
    }
    if (!target.commit())
        return failure();
    return {};
}

QString AtomicFile::temporaryName(const QString &fileName, quint32 number)
{
    return fileName + kTemporaryMark + QStringLiteral("%1").arg(number, kTemporaryDigits, 16, QChar(u'0'));
}

bool AtomicFile::isTemporaryOf(const QString &name, const QString &fileName)
{
    const qsizetype markAt = fileName.size();
    if (name.size() != markAt + kTemporaryMark.size() + kTemporaryDigits || !name.startsWith(fileName) ||
        QStringView(name).mid(markAt, kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (qsizetype i = markAt + kTemporaryMark.size(); i < name.size(); ++i) {
        if (!isLowerHexDigit(name.at(i)))
            return false;
    }
    return true;
}
