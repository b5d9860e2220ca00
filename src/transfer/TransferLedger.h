#pragma once

#include "ledger/LedgerAttempt.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class Ledger;

// The attempts of one run on their way to the ledger: collected, and written
// in one transaction at most twice a second (as the log's lines are) and at
// the end of the run. The ledger never stops a run: one that cannot be used
// is moved aside and a new one started, and a write that fails is said once
// in the log, its attempts kept for the next write.
//
// Lives on the run's thread, whose event loop must run.
class TransferLedger : public QObject
{
public:
    static constexpr int kWriteIntervalMs = 500;

    // Opens the ledger at `path` (made when missing), removes the attempts
    // older than `historyDays` (0: none) and begins the run. `note` gets the
    // log lines that say what happened to the ledger.
    TransferLedger(const QString &path, int historyDays, LedgerAttempt::Kind kind, const QDateTime &started,
                   std::function<void(int entry, const QString &detail)> note, QObject *parent = nullptr);
    // Writes what is still collected.
    ~TransferLedger() override;

    // Collects an attempt; the run's id, start and kind are filled in.
    void add(LedgerAttempt attempt);

    // Writes everything collected so far.
    void flush();

    // Batches written, for tests and the bench.
    [[nodiscard]] int writes() const { return m_writes; }

private:
    void write();

    std::unique_ptr<Ledger> m_ledger;
    std::function<void(int, const QString &)> m_note;
    qint64 m_runId = 0;
    QDateTime m_started;
    LedgerAttempt::Kind m_kind;
    std::vector<LedgerAttempt> m_pending;
    QTimer m_timer;
    QElapsedTimer m_sinceWrite;
    bool m_failureSaid = false;
    int m_writes = 0;
};
