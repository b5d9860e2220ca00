/*
 * Writes a whole byte array through a target that keeps it apart from the old file until commit.
 * The path overload makes a QSaveFile target and passes it to the target overload, which opens,
 * writes and commits in that order. A failed step ends the write with an error that carries the
 * device's reason.
 */
#include "platform/AtomicFile.h"

#include "platform/PlatformMessages.h"

#include <QSaveFile>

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
    // Reads the device's error string when called, so it must run right after the step that
    // failed.
    auto failure = [&] {
        return Error {PlatformMessages::cannotCreateFile(path, device.errorString())};
    };
    if (!device.open(QIODevice::WriteOnly))
        return failure();
    if (device.write(bytes) != bytes.size()) {
        // The reason is taken first: cancelling replaces it with its own.
        Error error = failure();
        target.cancelWriting();
        return error;
    }
    if (!target.commit())
        return failure();
    return {};
}
