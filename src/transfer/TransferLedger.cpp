#include "transfer/TransferLedger.h"

#include "ledger/Ledger.h"
#include "texts/TextEntry.h"

#include <QDir>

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
    if (historyDays > 0) {
        if (auto removed = m_ledger->removeBefore(started.addDays(-historyDays)); !removed) {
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
    flush();
}

void TransferLedger::add(LedgerAttempt attempt)
{
    if (!m_ledger)
        return;
    attempt.runId = m_runId;
    attempt.runStarted = m_started;
    attempt.kind = m_kind;
    m_pending.push_back(std::move(attempt));
    if (m_timer.isActive())
        return;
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

void TransferLedger::write()
{
    if (!m_ledger || m_pending.empty())
        return;
    m_sinceWrite.start();
    if (auto written = m_ledger->append(m_pending); !written) {
        // Kept for the next write: a full disk may have room again.
        if (!m_failureSaid)
            m_note(LedgerUnwritable, written.error().message);
        m_failureSaid = true;
        return;
    }
    ++m_writes;
    m_pending.clear();
}
