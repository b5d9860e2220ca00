#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

// A device that fails at the step a test names, for the readers and writers
// that take a device: reading breaks off with an error, a write is taken only
// in part or not at all, opening is refused, or a sequential device never
// ends. It counts what was read and keeps what was written.
class FailingDevice : public QIODevice
{
public:
    enum Failure
    {
        None,
        OpenFails,
        ReadFails, // after the first half of the content
        ShortWrite, // takes half of every write
        FillsUp, // as a disk that fills: half of the first write, then ENOSPC
        WriteFails,
        Endless, // sequential, always more bytes
    };

    explicit FailingDevice(Failure failure, QByteArray content = {}, qint64 claimedSize = -1)
        : m_failure(failure), m_content(std::move(content)), m_claimedSize(claimedSize)
    { }

    bool open(OpenMode mode) override
    {
        if (m_failure == OpenFails) {
            setErrorString(QStringLiteral("No room for the file"));
            return false;
        }
        // Unbuffered: every read reaches readData, so the count is exact.
        m_wasOpened = QIODevice::open(mode | Unbuffered);
        return m_wasOpened;
    }
    bool isSequential() const override { return m_failure == Endless; }
    qint64 size() const override { return m_claimedSize >= 0 ? m_claimedSize : m_content.size(); }

    // Sets the reason a failing step gives, as a real device would.
    void fail(const QString &reason) { setErrorString(reason); }

    bool wasOpened() const { return m_wasOpened; }
    qint64 bytesRead() const { return m_bytesRead; }
    const QByteArray &written() const { return m_written; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failure == Endless) {
            std::memset(data, 'z', static_cast<size_t>(maxSize));
            m_bytesRead += maxSize;
            return maxSize;
        }
        const qint64 end = m_failure == ReadFails ? m_content.size() / 2 : m_content.size();
        if (m_readPos >= end && m_failure == ReadFails) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 count = std::min(maxSize, end - m_readPos);
        std::memcpy(data, m_content.constData() + m_readPos, static_cast<size_t>(count));
        m_readPos += count;
        m_bytesRead += count;
        return count;
    }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failure == WriteFails) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        if (m_failure == FillsUp) {
            // The system takes what fits without a word; only the next
            // write fails, with the reason.
            if (!m_written.isEmpty()) {
                setErrorString(qt_error_string(ENOSPC));
                return -1;
            }
            m_written.append(data, size / 2);
            return size / 2;
        }
        const qint64 taken = m_failure == ShortWrite ? size / 2 : size;
        if (taken < size)
            setErrorString(QStringLiteral("No space left on device"));
        m_written.append(data, taken);
        return taken;
    }

private:
    Failure m_failure;
    QByteArray m_content;
    qint64 m_claimedSize;
    qint64 m_readPos = 0;
    qint64 m_bytesRead = 0;
    bool m_wasOpened = false;
    QByteArray m_written;
};

// An atomic write's target around a FailingDevice, whose commit may fail too.
// It records whether the write was committed (and with which bytes) or
// cancelled.
class FailingTarget : public AtomicFile::Target
{
public:
    explicit FailingTarget(FailingDevice::Failure failure, bool commitFails = false)
        : m_device(failure), m_commitFails(commitFails)
    { }

    QIODevice &device() override { return m_device; }
    bool commit() override
    {
        ++m_commits;
        m_device.close();
        if (m_commitFails) {
            m_device.fail(QStringLiteral("Operation not permitted"));
            return false;
        }
        m_committed = m_device.written();
        return true;
    }
    void cancelWriting() override
    {
        m_cancelled = true;
        m_device.close();
    }

    bool opened() const { return m_device.wasOpened(); }
    bool cancelled() const { return m_cancelled; }
    int commits() const { return m_commits; }
    const std::optional<QByteArray> &committed() const { return m_committed; }

private:
    FailingDevice m_device;
    bool m_commitFails;
    int m_commits = 0;
    bool m_cancelled = false;
    std::optional<QByteArray> m_committed;
};
