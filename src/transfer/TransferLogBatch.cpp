#include "transfer/TransferLogBatch.h"

#include "platform/FolderFiles.h"

#include <QFileInfo>

#include <algorithm>

#include <condition_variable>
#include <limits>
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
            // A later batch goes ahead of those still waiting, so the joined bytes stay newest
            // first.
            m_queued.prepend(lines);
        }
        m_changed.notify_all();
    }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        // An empty queue is not enough: work() empties it before the rewrite, and m_writing covers
        // the time until the file is replaced.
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

    // Whether a rewrite failed since the writer began.
    bool hasFailed() const
    {
        std::lock_guard lock(m_mutex);
        return m_failed;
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
            } else {
                m_failed = true;
                if (!m_error)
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
    bool m_failed = false;
    std::optional<Error> m_error;
    int m_rewrites = 0;
    qint64 m_bytesWritten = 0;
    qint64 m_lastRewriteBytes;
    std::thread m_thread; // last: starts once everything above is there
};

namespace {

// A journal entry: the line's length in decimal, a colon, the line's bytes
// (ending in CR LF) as the log holds them.
QByteArray journalEntry(const QByteArray &line)
{
    return QByteArray::number(line.size()) + ':' + line;
}

// The entries of a journal, oldest first; one cut short by a kill ends it.
QByteArrayList journalLines(const QByteArray &bytes)
{
    QByteArrayList lines;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype colon = bytes.indexOf(':', at);
        if (colon < 0)
            break;
        bool ok = false;
        const qsizetype size = bytes.mid(at, colon - at).toLongLong(&ok);
        if (!ok || size <= 0 || size > bytes.size() - colon - 1)
            break;
        lines.append(bytes.mid(colon + 1, size));
        at = colon + 1 + size;
    }
    return lines;
}

// How many of the journal's first lines the log's head holds: they sit at
// its top, newest first.
qsizetype linesInLog(const QByteArrayList &lines, const QByteArray &head)
{
    for (qsizetype count = lines.size(); count > 0; --count) {
        if (!head.startsWith(lines.at(count - 1)))
            continue;
        qsizetype at = 0;
        bool holds = true;
        for (qsizetype i = count - 1; holds && i >= 0; --i) {
            holds = QByteArrayView(head).sliced(std::min(at, head.size())).startsWith(lines.at(i));
            at += lines.at(i).size();
        }
        if (holds)
            return count;
    }
    return 0;
}

} // namespace

Result<qint64> TransferLogBatch::recoverJournal(const TransferLog &log)
{
    const QString path = FolderFiles::logJournalOf(log.path());
    QFile journal(path);
    if (!journal.exists())
        return qint64 {0};
    if (!journal.open(QIODevice::ReadOnly))
        return Error {QStringLiteral("%1: %2").arg(path, journal.errorString())};
    QByteArrayList lines = journalLines(journal.read(FolderFiles::kMaxLogJournalBytes));
    journal.close();
    qsizetype journalBytes = 0;
    qsizetype oldestKept = lines.size();
    while (oldestKept > 0 && journalBytes + lines.at(oldestKept - 1).size() <= TransferLog::kMaxBytes)
        journalBytes += lines.at(--oldestKept).size();
    lines.remove(0, oldestKept);
    QByteArray head;
    if (QFile file(log.path()); file.open(QIODevice::ReadOnly))
        head = file.read(journalBytes);
    const qsizetype held = linesInLog(lines, head);
    QByteArray missing;
    for (qsizetype i = lines.size() - 1; i >= held; --i)
        missing += lines.at(i);
    qint64 written = 0;
    if (!missing.isEmpty()) {
        if (auto put = TransferLog(log).prepend(missing); !put)
            return put.error();
        written = QFileInfo(log.path()).size();
    }
    if (!journal.remove())
        return Error {QStringLiteral("%1: %2").arg(path, journal.errorString())};
    return written;
}

TransferLogBatch::TransferLogBatch(TransferLog log, QObject *parent) : QObject(parent), m_log(std::move(log))
{
    if (auto recovered = recoverJournal(m_log); recovered)
        m_recoveredBytes = *recovered;
    else
        m_journalError = recovered.error();
    m_writer = std::make_unique<Writer>(m_log);
    m_monotonic.start();
    m_startMs = now();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TransferLogBatch::submit);
}

TransferLogBatch::~TransferLogBatch()
{
    m_timer.stop();
    submit();
    m_writer->waitIdle();
    // The log holds every line: the journal has done its job. After a
    // failed rewrite it stays, and the next run puts its lines in.
    if (m_journal && !m_writer->hasFailed()) {
        m_journal->close();
        QFile::remove(m_journal->fileName());
    }
    // The writer's destructor ends its thread.
}

void TransferLogBatch::setClock(std::function<qint64()> elapsedMs)
{
    m_clock = std::move(elapsedMs);
    m_startMs = now();
    m_lastSubmitMs.reset();
}

qint64 TransferLogBatch::now() const
{
    return m_clock ? m_clock() : m_monotonic.elapsed();
}

void TransferLogBatch::appendToJournal(const QByteArray &line)
{
    if (!m_journal) {
        m_journal = std::make_unique<QFile>(FolderFiles::logJournalOf(m_log.path()));
        if (!m_journal->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            if (!m_journalError)
                m_journalError =
                    Error {QStringLiteral("%1: %2").arg(m_journal->fileName(), m_journal->errorString())};
            return;
        }
    }
    if (!m_journal->isOpen())
        return;
    const QByteArray entry = journalEntry(line);
    // One write of the whole entry: a kill leaves it whole or cut, and a
    // cut one ends the journal.
    if (m_journal->write(entry) != entry.size() && !m_journalError)
        m_journalError =
            Error {QStringLiteral("%1: %2").arg(m_journal->fileName(), m_journal->errorString())};
}

void TransferLogBatch::add(const QString &text)
{
    auto line = m_log.lineBytes(text);
    if (!line) {
        if (!m_ownError)
            m_ownError = line.error();
        return;
    }
    appendToJournal(*line);
    m_collected.append(*line);
    // A line after a quiet spell goes at once; others wait for the next
    // rewrite, spaced after the one before by what it wrote, and until the
    // run's average leaves room for it and for the rewrite at its end.
    const qint64 spacing = spacingMs();
    const qint64 since = m_lastSubmitMs ? now() - *m_lastSubmitMs : spacing;
    const qint64 wait = std::max(spacing - since, budgetWaitMs());
    if (wait <= 0) {
        m_timer.stop();
        submit();
    } else if (!m_timer.isActive()) {
        m_timer.start(static_cast<int>(std::min<qint64>(wait, std::numeric_limits<int>::max())));
    }
}

qint64 TransferLogBatch::budgetWaitMs() const
{
    // Each rewrite costs about the file's size; this one and the one at the
    // end must fit in the run's time so far.
    const qint64 due = (m_submits + 2) * m_writer->lastRewriteBytes() * 1000 / kMaxBytesPerSecond;
    return due - (now() - m_startMs);
}

void TransferLogBatch::flush()
{
    m_timer.stop();
    submit();
    m_writer->waitIdle();
}

std::optional<Error> TransferLogBatch::takeError()
{
    if (m_ownError)
        return std::exchange(m_ownError, std::nullopt);
    auto failed = m_writer->takeError();
    // A journal beside a log that cannot be written fails for the same
    // reason: the log's failure says it. Once the log has taken a rewrite,
    // a journal's failure is one of its own.
    if (failed || m_writer->hasFailed())
        m_journalError.reset();
    else if (m_writer->rewrites() > 0)
        failed = std::exchange(m_journalError, std::nullopt);
    return failed;
}

int TransferLogBatch::rewrites() const
{
    return m_writer->rewrites() + (m_recoveredBytes > 0 ? 1 : 0);
}

qint64 TransferLogBatch::bytesWritten() const
{
    return m_writer->bytesWritten() + m_recoveredBytes;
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
    m_lastSubmitMs = now();
    ++m_submits;
}
