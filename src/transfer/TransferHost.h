#pragma once

#include "transfer/TransferEvents.h"
#include "transfer/TransferOrder.h"
#include "transfer/TransferProgress.h"
#include "transfer/TransferSummary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class DeviceList;
class TextTable;
class TransferLink;
class TransferPause;
class TPrenosTCP;
struct TransferTiming;

// The transfer thread's counterpart on the main thread. It holds the send
// request, hands the thread the order of a run (the marked rows taken from
// the device list at that moment) as soon as the thread is free, and carries
// the thread's reports to the list and, through its signals, to the windows.
// All of it runs on the main thread; the thread reaches it only through the
// link, by queued calls.
class TransferHost : public QObject, public TransferEvents
{
    Q_OBJECT

public:
    // list and texts belong to the main window and must outlive the host.
    TransferHost(DeviceList &list, const TextTable &texts, QString folder, QString logPath,
                 QObject *parent = nullptr);
    // Tells the thread to end; it cuts its run short.
    ~TransferHost() override;

    [[nodiscard]] std::shared_ptr<TransferLink> link() const { return m_link; }

    // The transfer thread of the window: started at its first show, with
    // the pacing and the pauses of the clocks, and again after a close that
    // was called off; once started, a second start does nothing.
    void startThread(const TransferTiming &timing, std::shared_ptr<TransferPause> pause);
    // Ends the thread: it cuts its run short at once (its log lines reach
    // the file first), and its last reports are delivered here before this
    // returns. Nothing the thread does waits for the main thread.
    void stopThread();
    [[nodiscard]] bool isThreadRunning() const;

    // Which clocks a send takes: the marked rows, or every address of the
    // list that does not hold its row's profile as it is now (a range only
    // those of its addresses), worked out from the ledger as the run starts.
    // Planned: the rows given by setPlanned(), each with its profile of the
    // day, of their addresses those that do not hold that profile yet.
    enum class SendChoice
    {
        Marked,
        NotUpToDate,
        Planned,
    };
    // The week plan's send: the rows with the profile each gets today, and
    // for each row the line that says why, which the run logs when it takes
    // the row. Kept for the sends by the plan that follow.
    void setPlanned(QList<DeviceRecord> records, QHash<quint64, QString> reasons);

    // A send's order of `choice`, whose records are the marked rows: the
    // candidates the run's thread narrows instead (every row of the list,
    // `everyRow`, or the plan's), as a run takes it and a preview shows it.
    static void chooseSend(TransferOrder &order, SendChoice choice, const QList<DeviceRecord> &everyRow,
                           const QList<DeviceRecord> &planned, const QHash<quint64, QString> &plannedReasons);

    // The send action: the run starts at once, or when the one going on
    // ends. During a run it asks for exactly one run more, however often it
    // is called; the choice of the last call counts.
    void requestSend(SendChoice choice = SendChoice::Marked);
    [[nodiscard]] bool sendRequested() const { return m_requested == TransferKind::Send; }
    // The connection test, asked for as a send is; of a send and a test
    // asked for during a run, the later one is the run that follows.
    void requestProbe();
    [[nodiscard]] bool probeRequested() const { return m_requested == TransferKind::Probe; }

    // The stop of the progress view: the run going on starts no further
    // clock and ends with the stopped report; a send asked for meanwhile is
    // dropped.
    void requestStop();

    [[nodiscard]] bool isRunning() const { return m_running; }
    // A transfer thread is there to take a send at once.
    [[nodiscard]] bool isThreadReady() const { return m_workerReady; }

    // The port setting (its low 16 bits are used); read at every connection.
    void setPort(qint32 port);
    // Clocks served at once, from the next run on.
    void setConnections(int connections) { m_connections = connections; }
    // Days of history the ledger keeps, from the next run on.
    void setHistoryDays(int days) { m_historyDays = days; }
    // The metrics file every run writes when it ends (FleetMetrics); empty:
    // none.
    void setMetricsFile(const QString &path) { m_metricsPath = path; }

    // The rows whose last pass failed in the last send that ended in this
    // program; nullopt before the first. A connection test configures no
    // clock, so it leaves these as they were.
    [[nodiscard]] const std::optional<QList<quint64>> &lastFailedRows() const { return m_lastFailedRows; }

    // From the thread, delivered in order.
    void workerReady() override;
    void workerGone() override;
    void deliverRunStarted() override;
    void deliverProgress(const TransferProgress &progress) override;
    void deliverLogLine(const QString &text) override;
    // Writes the status cell of the row that holds the clock now; a clock
    // whose row was removed meanwhile gets nothing.
    void deliverStatus(quint64 rowId, const QString &text) override;
    void deliverRunFinished(const TransferSummary &summary) override;
    void deliverChoiceFailed(const QString &reason) override;

signals:
    void runStarted();
    // Addresses done (sent or failed) of the run's total, and failed.
    void progressChanged(qint64 done, qint64 failed, qint64 total);
    // A report text, as the log viewer shows it.
    void logLine(const QString &text);
    // The status cell of list row `row` now holds `text`.
    void statusChanged(int row, const QString &text);
    void runFinished(int attempts, int failures);
    // The clocks that are not up to date could not be worked out: the run
    // that was asked for takes none.
    void choiceFailed(const QString &reason);

private:
    void request(TransferKind kind);
    // Hands the order over when a run is requested and the thread is free.
    void dispatch();

    DeviceList &m_list;
    const TextTable &m_texts;
    QString m_folder;
    QString m_logPath;
    int m_connections = 1;
    int m_historyDays = 0;
    QString m_metricsPath;
    std::optional<TransferKind> m_requested;
    SendChoice m_requestedChoice = SendChoice::Marked;
    QList<DeviceRecord> m_planned;
    QHash<quint64, QString> m_plannedReasons;
    TransferKind m_runningKind = TransferKind::Send;
    bool m_workerReady = false;
    bool m_running = false;
    std::optional<QList<quint64>> m_lastFailedRows;
    std::shared_ptr<TransferLink> m_link;
    std::unique_ptr<TPrenosTCP> m_thread;
};
