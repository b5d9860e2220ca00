#include "transfer/TransferLogBatch.h"

#include <QFileInfo>

#include <algorithm>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// Puts batches in front of the log file, one rewrite at a time. Batches that
// arrive while a rewrite runs are joined into the next one.
class TransferLogBatch::Writer
{
public:
    explicit Writer(TransferLog log)
        : m_log(std::move(log)), m_lastRewriteBytes(QFileInfo(m_log.path()).size()),
          m_thread([this] { work(); })
    { }

    ~Writer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // lines: newest first, newer than everything submitted before.
    void submit(const QByteArray &lines)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queued.prepend(lines);
        }
        m_changed.notify_all();
    }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queued.isEmpty() && !m_writing; });
    }

    std::optional<Error> takeError()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_error, std::nullopt);
    }

    int rewrites() const
    {
        std::lock_guard lock(m_mutex);
        return m_rewrites;
    }

    qint64 bytesWritten() const
    {
        std::lock_guard lock(m_mutex);
        return m_bytesWritten;
    }

    // The size of the file the last rewrite wrote; before any, the file's.
    qint64 lastRewriteBytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastRewriteBytes;
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || !m_queued.isEmpty(); });
            if (m_queued.isEmpty())
                return; // stopping, and everything is written
            const QByteArray batch = std::exchange(m_queued, QByteArray());
            m_writing = true;
            lock.unlock();
            const Result<void> written = m_log.prepend(batch);
            const qint64 size = written ? QFileInfo(m_log.path()).size() : 0;
            lock.lock();
            m_writing = false;
            if (written) {
                ++m_rewrites;
                m_bytesWritten += size;
                m_lastRewriteBytes = size;
            } else if (!m_error) {
                m_error = written.error();
            }
            m_changed.notify_all();
        }
    }

    TransferLog m_log;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_queued; // newest first
    bool m_writing = false;
    bool m_stop = false;
    std::optional<Error> m_error;
    int m_rewrites = 0;
    qint64 m_bytesWritten = 0;
    qint64 m_lastRewriteBytes;
    std::thread m_thread; // last: starts once everything above is there
};

TransferLogBatch::TransferLogBatch(TransferLog log, QObject *parent)
    : QObject(parent), m_log(std::move(log)), m_writer(std::make_unique<Writer>(m_log))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TransferLogBatch::submit);
}

TransferLogBatch::~TransferLogBatch()
{
    m_timer.stop();
    submit();
    // The writer's destructor writes what is queued, then ends its thread.
}

void TransferLogBatch::add(const QString &text)
{
    auto line = m_log.lineBytes(text);
    if (!line) {
        if (!m_encodingError)
            m_encodingError = line.error();
        return;
    }
    m_collected.append(*line);
    if (m_timer.isActive())
        return;
    // A line after a quiet spell goes at once; others wait for the next
    // rewrite, spaced after the one before by what it wrote.
    const qint64 spacing = spacingMs();
    const qint64 since = m_sinceSubmit.isValid() ? m_sinceSubmit.elapsed() : spacing;
    if (since >= spacing)
        submit();
    else
        m_timer.start(static_cast<int>(spacing - since));
}

void TransferLogBatch::flush()
{
    m_timer.stop();
    submit();
    m_writer->waitIdle();
}

std::optional<Error> TransferLogBatch::takeError()
{
    if (m_encodingError)
        return std::exchange(m_encodingError, std::nullopt);
    return m_writer->takeError();
}

int TransferLogBatch::rewrites() const
{
    return m_writer->rewrites();
}

qint64 TransferLogBatch::bytesWritten() const
{
    return m_writer->bytesWritten();
}

qint64 TransferLogBatch::spacingMs() const
{
    return std::max<qint64>(kRewriteIntervalMs, m_writer->lastRewriteBytes() * 1000 / kMaxBytesPerSecond);
}

void TransferLogBatch::submit()
{
    if (m_collected.isEmpty())
        return;
    qsizetype size = 0;
    for (const QByteArray &line : std::as_const(m_collected))
        size += line.size();
    QByteArray newestFirst;
    newestFirst.reserve(size);
    for (qsizetype i = m_collected.size() - 1; i >= 0; --i)
        newestFirst += m_collected.at(i);
    m_collected.clear();
    m_writer->submit(newestFirst);
    m_sinceSubmit.start();
}
