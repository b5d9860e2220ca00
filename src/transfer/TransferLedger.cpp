/*
 * Buffers a run's attempts in memory and appends them to the ledger in batches. add() either
 * writes at once or starts the one timer, which serves both the pacing and the retry after a
 * failure; write() empties the buffer only on success. finish() makes the last try and reports
 * what is left. When the ledger cannot be opened at all, m_ledger stays null and the other methods
 * do nothing.
 */
#include "transfer/TransferLedger.h"

#include "ledger/Ledger.h"
#include "platform/TerminationSignals.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QDir>

// The note function is called from in here already, so what it uses must be ready before
// construction. A run id still 0 at the end means the run is not begun yet, and write() tries that
// again.
TransferLedger::TransferLedger(const QString &path, int historyDays, LedgerAttempt::Kind kind,
                               const QDateTime &started, std::function<void(int, const QString &)> note,
                               QObject *parent)
    : QObject(parent), m_note(std::move(note)), m_started(started), m_kind(kind)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TransferLedger::write);
    auto opened = Ledger::openForWriting(path);
    if (!opened) {
        m_failureSaid = true;
        m_note(LedgerUnwritable, opened.error().message);
        return;
    }
    if (!opened->movedTo.isEmpty())
        m_note(LedgerMovedAside,
               QDir::toNativeSeparators(opened->movedTo) + QStringLiteral(" (") + opened->movedBecause + ')');
    m_ledger = std::move(opened->ledger);
    if (!opened->waiting.isEmpty()) {
        // The run begins with its batches held; the purge waits for a run
        // that finds the ledger free.
        m_failureSaid = true;
        m_lastFailure = opened->waiting;
        m_note(LedgerUnwritable, Wording::format(LedgerRecordsKept, {opened->waiting}));
        return;
    }
    // With historyDays 30, attempts from more than 30 days before the start of the run go. A
    // failed removal is noted but does not keep the run from beginning.
    if (historyDays > 0) {
        if (auto removed =
                m_ledger->removeBefore(started.addDays(-historyDays), &TerminationSignals::arrived);
            !removed) {
            m_failureSaid = true;
            m_note(LedgerUnwritable, removed.error().message);
        }
    }
    if (auto run = m_ledger->beginRun(kind, started); run) {
        m_runId = *run;
    } else if (!m_failureSaid) {
        m_failureSaid = true;
        m_note(LedgerUnwritable, run.error().message);
    }
}

TransferLedger::~TransferLedger()
{
    // Nothing may leave a destructor; what could (an allocation that
    // fails) would end the program anyway.
    try {
        finish();
    } catch (...) {
        return;
    }
}

void TransferLedger::add(LedgerAttempt attempt)
{
    if (!m_ledger)
        return;
    attempt.runStarted = m_started;
    attempt.kind = m_kind;
    m_pending.push_back(std::move(attempt));
    // An active timer already covers this attempt. While a retry is due this also keeps each new
    // attempt from trying the failing ledger again.
    if (m_timer.isActive())
        return;
    // Before the first write the full interval counts as passed, so the first attempt is written
    // at once. With the last try 200 ms ago, the timer gets the remaining 300 ms.
    const qint64 since = m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : kWriteIntervalMs;
    if (since >= kWriteIntervalMs)
        write();
    else
        m_timer.start(static_cast<int>(kWriteIntervalMs - since));
}

void TransferLedger::flush()
{
    m_timer.stop();
    write();
}

void TransferLedger::finish(bool waitForLock)
{
    if (m_finished || !m_ledger)
        return;
    // Set before the write, so that a failure in it neither starts the timer again nor notes that
    // the records are kept.
    m_finished = true;
    m_timer.stop();
    if (waitForLock)
        m_ledger->setBusyTimeout(Ledger::kLongBusyTimeoutMs);
    write();
    // Attempts still pending here mean that the last write failed, and m_lastFailure holds its
    // reason.
    if (m_pending.empty())
        return;
    const QString detail =
        Wording::format(LedgerRecordsNotWritten, {QString::number(m_pending.size()), m_lastFailure});
    m_note(LedgerUnwritable, detail);
    if (m_lossReport)
        m_lossReport(LedgerUnwritable, detail);
}

void TransferLedger::write()
{
    if (!m_ledger || m_pending.empty())
        return;
    // Counted from the try, whether it succeeds or not.
    m_sinceWrite.start();
    const auto failed = [this](const Error &error) {
        m_lastFailure = error.message;
        // Kept for the next write: the lock may be gone, the disk have room.
        // The run's last write says what it could not write instead.
        if (!m_failureSaid && !m_finished)
            m_note(LedgerUnwritable, Wording::format(LedgerRecordsKept, {error.message}));
        m_failureSaid = true;
        if (!m_finished)
            m_timer.start(kRetryIntervalMs);
    };
    if (m_runId == 0) {
        auto run = m_ledger->beginRun(m_kind, m_started);
        if (!run) {
            failed(run.error());
            return;
        }
        m_runId = *run;
    }
    // The id is filled in only now because the run may have begun after the attempts were
    // collected.
    for (LedgerAttempt &attempt : m_pending)
        attempt.runId = m_runId;
    if (auto written = m_ledger->append(m_pending); !written) {
        failed(written.error());
        return;
    }
    ++m_writes;
    m_pending.clear();
}
