#pragma once

#include "devices/AddressRange.h"
#include "ledger/LedgerAttempt.h"
#include "transfer/TransferOrder.h"
#include "transfer/TransferPass.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferReporter.h"
#include "transfer/TransferSummary.h"
#include "transfer/TransferTiming.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RunProfiles;
class TransferLedger;
class TransferPause;

// One run of the transfer: the start report, one pass for every address of
// every marked row in the order's snapshot, the end report and the summary
// of attempts and failures. The order's kind says what a pass does: send a
// clock its profile, or (the connection test) only see whether it answers;
// the walk, the connections at once, the stop, the progress and the reports'
// way are the same for both. Every log line is also written, time-stamped, to
// the front of the log file; a log file that cannot be written never stops
// the run, and the first such failure of a run is shown as one more line.
//
// Passes start in list order, at most the order's number of connections at
// a time, each with its own pacing. With one connection the run is the
// clocks' original one, report for report and pause for pause. With more,
// each pass's reports (address line, any error lines, result) are held back
// until the pass has made them all, so that they stay together.
//
// Runs on the event loop of the thread that calls start(), without windows;
// it touches nothing but its order, the profile files, the log file and the
// network.
class TransferRun : public QObject
{
    Q_OBJECT

public:
    TransferRun(TransferOrder order, TransferReporter &reporter, QObject *parent = nullptr);
    // Cuts a run that still goes on short, as abort() does.
    ~TransferRun() override;

    void setTiming(const TransferTiming &timing) { m_timing = timing; }
    // The port to connect on, asked again for every connection (the
    // operator may change it during a run). Default: the default port.
    void setPortSource(std::function<quint16()> port) { m_port = std::move(port); }
    // Replaces the local clock of the time stamps, for tests.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Replaces the clocks' pauses, for tests. Default: TransferPause::timer().
    void setPause(std::shared_ptr<TransferPause> pause);
    // Looks host names up in place of the system's resolver (tests).
    void setLookup(TcpClient::Lookup lookup) { m_lookup = std::move(lookup); }

    // Reports the start and begins; the run goes on from the event loop and
    // ends with finished(). The end may come before start() returns.
    void start();

    // The operator's stop: no further address is started, the ones under
    // way finish (without the pause after the clock), and the run ends with
    // the stopped report, the end report and the summary.
    void stop();

    // Ends a run at once, as when the program closes: connections are
    // dropped, the stopped report, the end report and the summary follow
    // what was reported, all of it reaches the log file, the ledger records
    // the clocks under way as failed and those not reached as not tried,
    // and finished() does not come. Not from inside a report.
    void abort();

    // start(), then this thread's event loop until the run has ended.
    TransferSummary run();

    [[nodiscard]] bool isRunning() const { return m_state == State::Running; }

signals:
    void finished(const TransferSummary &summary);
    void aborted();

private:
    class LoggingReporter;
    class GroupReporter;

    enum class State
    {
        Ready,
        Running,
        Ended,
    };

    struct Address
    {
        DeviceRecord record;
        QString address;
        std::optional<Error> addressError;
    };

    [[nodiscard]] qint64 countAddresses() const;
    std::optional<Address> nextAddress();
    void fill();
    void startPass(Address address);
    void passReported(TransferPass *pass, TransferPass::Outcome outcome);
    void passFinished(TransferPass *pass);
    void finish();
    void reportProgress();
    void logEnd();
    [[nodiscard]] QDateTime now() const;
    // The ledger's record of one address: everything but the result.
    [[nodiscard]] LedgerAttempt attemptOf(const DeviceRecord &record, const QString &address) const;
    void record(const TransferPass &pass, TransferPass::Outcome outcome);
    // Every address the run will not reach now, as not tried.
    void recordNotReached(const char *why);
    [[nodiscard]] bool isChosen(const DeviceRecord &record, const QString &address) const;

    TransferOrder m_order;
    TransferReporter &m_reporter;
    TransferTiming m_timing;
    std::function<quint16()> m_port;
    std::function<QDateTime()> m_now;
    std::shared_ptr<TransferPause> m_pause;
    TcpClient::Lookup m_lookup;

    State m_state = State::Ready;
    bool m_stopping = false;
    int m_connections = 1;
    std::unique_ptr<LoggingReporter> m_log;
    std::unique_ptr<RunProfiles> m_profiles;
    std::unique_ptr<TransferLedger> m_ledger;
    TransferPass::Context m_context;

    // The walk through the order: the row at m_row, and its range once read.
    qsizetype m_row = 0;
    std::optional<AddressRange> m_range;
    bool m_rangeStarted = false;

    // Passes under way in the order they started, with their held-back
    // reports when grouped.
    struct Running
    {
        TransferPass *pass;
        std::unique_ptr<GroupReporter> group;
    };
    std::vector<Running> m_passes;

    TransferSummary m_summary;
    TransferProgress m_progress;
    QHash<quint64, bool> m_lastFailed; // row id: its last pass failed
};
