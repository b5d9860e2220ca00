#include "platform/AtomicFile.h"

#include "platform/PlatformMessages.h"

#include <QSaveFile>

#include <cerrno>

namespace {

class SaveFileTarget : public AtomicFile::Target
{
public:
    explicit SaveFileTarget(const QString &path) : m_file(path) { }

    QIODevice &device() override { return m_file; }
    bool commit() override { return m_file.commit(); }
    void cancelWriting() override { m_file.cancelWriting(); }

private:
    QSaveFile m_file;
};

// The device's reason, but "disk full" for a disk without room, which the
// system words as obscurely as "No space left on device" or not at all.
QString reason(const QIODevice &device)
{
    const auto *const file = qobject_cast<const QFileDevice *>(&device);
    const bool full = (file != nullptr && file->error() == QFileDevice::ResourceError) ||
        device.errorString() == qt_error_string(ENOSPC);
    return full ? PlatformMessages::diskFull() : device.errorString();
}

} // namespace

std::unique_ptr<AtomicFile::Target> AtomicFile::saveFile(const QString &path)
{
    return std::make_unique<SaveFileTarget>(path);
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
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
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
