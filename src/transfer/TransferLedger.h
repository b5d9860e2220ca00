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
// the end of the run. The ledger never stops a run: one that is not a sound
// ledger is moved aside and a new one started. A sound one that cannot be
// written now (another program holds its lock, the disk is full) keeps the
// attempts in memory: a write that fails is said once in the log, and tried
// again every kRetryIntervalMs for as long as the run lasts and once more,
// waiting longer for a lock, at its end. What even that cannot write is said
// in the log and to the loss report; the ledger itself stays as it was.
//
// Lives on the run's thread, whose event loop must run.
class TransferLedger : public QObject
{
public:
    static constexpr int kWriteIntervalMs = 500;
    static constexpr int kRetryIntervalMs = 2000;

    // Opens the ledger at `path` (made when missing), removes the attempts
    // older than `historyDays` (0: none) and begins the run. `note` gets the
    // log lines that say what happened to the ledger. A termination signal
    // stops the removal between two slices.
    TransferLedger(const QString &path, int historyDays, LedgerAttempt::Kind kind, const QDateTime &started,
                   std::function<void(int entry, const QString &detail)> note, QObject *parent = nullptr);
    // finish().
    ~TransferLedger() override;

    // Collects an attempt; the run's id, start and kind are filled in.
    void add(LedgerAttempt attempt);

    // Writes everything collected so far.
    void flush();

    // The run's last write: waits longer for a lock (unless `waitForLock` is
    // false: the program is closing, and its window waits on the run), and
    // what it cannot write goes to `note` and to the loss report with the
    // reason.
    void finish(bool waitForLock = true);

    // Where the attempts that could not be written at the end are told
    // besides the log (the command line's standard error).
    void setLossReport(std::function<void(int entry, const QString &detail)> report)
    {
        m_lossReport = std::move(report);
    }

    // Batches written, for tests and the bench.
    [[nodiscard]] int writes() const { return m_writes; }

private:
    void write();

    std::unique_ptr<Ledger> m_ledger;
    std::function<void(int, const QString &)> m_note;
    std::function<void(int, const QString &)> m_lossReport;
    qint64 m_runId = 0;
    QDateTime m_started;
    LedgerAttempt::Kind m_kind;
    std::vector<LedgerAttempt> m_pending;
    QTimer m_timer;
    QElapsedTimer m_sinceWrite;
    bool m_failureSaid = false;
    bool m_finished = false;
    QString m_lastFailure;
    int m_writes = 0;
};
