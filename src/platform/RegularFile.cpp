/*
 * Opens a path, makes sure that it is a regular file, and reads it in pieces up to a limit. Both
 * readAll() forms go through readHead(), which hands appendHead() an empty buffer; appendHead()
 * holds the one read loop. On a failure readAll() and readHead() give back an Error naming the
 * path instead of the bytes read so far.
 */
#include "platform/RegularFile.h"

#include "platform/PlatformMessages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Reads in pieces so that a file's buffer grows with what is really there.
constexpr qint64 kChunkBytes = 1 << 20;

Error readError(const QString &path, const QIODevice &device)
{
    return Error {
        PlatformMessages::cannotOpenFile(path, PlatformMessages::inUsersLanguage(device.errorString()))};
}

} // namespace

Result<std::unique_ptr<QFile>> RegularFile::open(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a FIFO waits until some writer opens it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Error {PlatformMessages::cannotOpenFile(path, PlatformMessages::systemError(errno))};
    struct stat status
    { };
    // Asked of the descriptor, not of the path: what is checked here is what is read later, even
    // if the name passes to another file meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Error {PlatformMessages::cannotOpenFile(path, PlatformMessages::notARegularFile())};
    }
    auto file = std::make_unique<QFile>(path);
    // Once this succeeds the QFile owns the descriptor and closes it; until then each way out has
    // to close it here.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Error {
            PlatformMessages::cannotOpenFile(path, PlatformMessages::inUsersLanguage(file->errorString()))};
    }
    return file;
}

Result<QByteArray> RegularFile::readAll(QIODevice &device, const QString &path, qint64 maxBytes)
{
    // Refuses by size before anything is read. A sequential device has no size to ask for, so
    // there only the count after the read decides.
    if (!device.isSequential() && device.size() - device.pos() > maxBytes)
        return tooLarge(path, maxBytes);
    // One byte beyond the limit tells a file that grew while it was read.
    auto bytes = readHead(device, path, maxBytes + 1);
    if (!bytes)
        return bytes;
    // With a limit of 10, up to 11 bytes were asked for: 10 pass, 11 mean too large.
    if (bytes->size() > maxBytes)
        return tooLarge(path, maxBytes);
    return bytes;
}

Result<QByteArray> RegularFile::readAll(const QString &path, qint64 maxBytes)
{
    auto file = open(path);
    if (!file)
        return file.error();
    return readAll(**file, path, maxBytes);
}

Result<QByteArray> RegularFile::readHead(QIODevice &device, const QString &path, qint64 count)
{
    QByteArray bytes;
    if (auto read = appendHead(device, path, count, bytes); !read)
        return read.error();
    return bytes;
}

Result<void> RegularFile::appendHead(QIODevice &device, const QString &path, qint64 count, QByteArray &bytes)
{
    // The count applies to what is added here, not to what the buffer held before.
    const qsizetype start = bytes.size();
    qint64 chunkSize = std::min(kChunkBytes, count);
    if (!device.isSequential()) {
        // With 5 bytes left and a count of 11, room for 5 more is reserved and the chunk is 6
        // bytes. A file that reports size 0 still gets a chunk of 1, so content it does have is
        // read.
        const qint64 left = std::max<qint64>(0, device.size() - device.pos());
        bytes.reserve(start + std::min(left, count));
        // One more byte than the file holds finds its end in a single read.
        chunkSize = std::min(chunkSize, left + 1);
    }
    QByteArray chunk(std::max<qint64>(chunkSize, 0), Qt::Uninitialized);
    while (bytes.size() - start < count) {
        const qint64 got =
            device.read(chunk.data(), std::min<qint64>(chunk.size(), count - (bytes.size() - start)));
        // Bytes appended before the error stay in the caller's buffer.
        if (got < 0)
            return readError(path, device);
        if (got == 0)
            break;
        bytes.append(chunk.constData(), got);
    }
    return {};
}

Error RegularFile::tooLarge(const QString &path, qint64 maxBytes)
{
    return Error {PlatformMessages::cannotOpenFile(path, PlatformMessages::largerThan(maxBytes))};
}
