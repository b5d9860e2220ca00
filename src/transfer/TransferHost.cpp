/*
 * Keeps at most one pending request and one running order for the transfer thread, and turns the
 * thread's reports into list updates and signals. A request is stored first and then offered to
 * dispatch(), which hands it over only when a worker is ready and no run is going on.
 * workerReady() and deliverRunFinished() call dispatch() again, so a request that had to wait
 * starts there. This state has no lock, so it must be touched on the main thread only.
 */
#include "transfer/TransferHost.h"

#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "platform/FolderFiles.h"
#include "texts/TextTable.h"
#include "transfer/PrenosTcp.h"
#include "transfer/TransferLink.h"
#include "transfer/TransferWorker.h"

#include <QCoreApplication>

#include <utility>

TransferHost::TransferHost(DeviceList &list, const TextTable &texts, QString folder, QString logPath,
                           QObject *parent)
    : QObject(parent), m_list(list), m_texts(texts), m_folder(std::move(folder)),
      m_logPath(std::move(logPath)), m_link(std::make_shared<TransferLink>(this, this))
{ }

// stopThread() delivers the last reports, which write to the list and emit signals, so the list
// must still exist here. The link is shared through link() and can outlive the host, so it is
// detached last.
TransferHost::~TransferHost()
{
    stopThread();
    m_link->postToWorker([](TransferWorker &worker) { worker.end(); });
    m_link->detach();
}

// The timing and the pause are handed over before start(), while the new thread is not yet
// running.
void TransferHost::startThread(const TransferTiming &timing, std::shared_ptr<TransferPause> pause)
{
    if (m_thread)
        return;
    m_thread = std::make_unique<TPrenosTCP>(m_link);
    m_thread->setTiming(timing);
    m_thread->setPause(std::move(pause));
    m_thread->start();
}

// The wait blocks the main thread, so reports queued meanwhile can only be handled after it.
// m_thread is already empty by then: a slot that reacts to them sees no running thread.
void TransferHost::stopThread()
{
    if (!m_thread)
        return;
    m_thread->stop();
    m_thread->wait();
    m_thread.reset();
    // Its last reports are still queued here: let them reach the list.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool TransferHost::isThreadRunning() const
{
    return m_thread && m_thread->isRunning();
}

// The choice is stored before request(), which may build the order at once.
void TransferHost::requestSend(SendChoice choice)
{
    m_requestedChoice = choice;
    request(TransferKind::Send);
}

void TransferHost::setPlanned(QList<DeviceRecord> records, QHash<quint64, QString> reasons)
{
    m_planned = std::move(records);
    m_plannedReasons = std::move(reasons);
}

void TransferHost::requestProbe()
{
    request(TransferKind::Probe);
}

void TransferHost::request(TransferKind kind)
{
    m_requested = kind;
    dispatch();
}

// The waiting request is dropped even when no run is going on. m_running stays set until the
// worker reports the end, so a send asked for after the stop waits for that.
void TransferHost::requestStop()
{
    m_requested.reset();
    if (m_running)
        m_link->postToWorker([](TransferWorker &worker) { worker.stopRun(); });
}

void TransferHost::setPort(qint32 port)
{
    m_link->setPort(port);
}

// For Marked the order is left untouched. Otherwise its records are only candidates, and
// onlyNotUpToDate makes the receiver narrow them.
void TransferHost::chooseSend(TransferOrder &order, SendChoice choice, const QList<DeviceRecord> &everyRow,
                              const QList<DeviceRecord> &planned,
                              const QHash<quint64, QString> &plannedReasons)
{
    if (choice == SendChoice::Marked)
        return;
    // The run's thread works out which of them need a send: the window's
    // thread never waits on the ledger.
    const bool byPlan = choice == SendChoice::Planned;
    order.records = byPlan ? planned : everyRow;
    order.onlyNotUpToDate = true;
    // The plan's rows name their day's profile already; the others get
    // what they should hold today, by the folder's plan.
    order.profilesNamed = byPlan;
    if (byPlan)
        order.rowNotes = plannedReasons;
}

void TransferHost::dispatch()
{
    if (!m_workerReady || m_running || !m_requested)
        return;
    // The order is taken now: the rows marked as the run starts.
    const TransferKind kind = *std::exchange(m_requested, std::nullopt);
    TransferOrder order {m_list.markedSnapshot(), m_texts, m_folder, m_logPath, m_connections, kind};
    if (kind == TransferKind::Send && m_requestedChoice != SendChoice::Marked)
        chooseSend(order, m_requestedChoice, m_list.allRecords(), m_planned, m_plannedReasons);
    // Without a folder the order keeps its default ledger path.
    if (!m_folder.isEmpty())
        order.ledgerPath = FolderFiles(m_folder).ledger();
    order.historyDays = m_historyDays;
    order.metricsPath = m_metricsPath;
    // The whole list is copied only when a metrics file will be written from it.
    if (!m_metricsPath.isEmpty())
        order.fleet = m_list.allRecords();
    const bool posted =
        m_link->postToWorker([order = std::move(order)](TransferWorker &worker) { worker.perform(order); });
    if (posted) {
        m_running = true;
        m_runningKind = kind;
    } else {
        m_requested = kind; // the thread has gone; the next one takes it
    }
}

void TransferHost::workerReady()
{
    m_workerReady = true;
    m_running = false;
    dispatch();
}

// A waiting request is kept, and the next workerReady() starts it.
void TransferHost::workerGone()
{
    m_workerReady = false;
    m_running = false;
}

void TransferHost::deliverRunStarted()
{
    emit runStarted();
}

void TransferHost::deliverProgress(const TransferProgress &progress)
{
    emit progressChanged(progress.done, progress.failed, progress.total);
}

void TransferHost::deliverLogLine(const QString &text)
{
    emit logLine(text);
}

void TransferHost::deliverStatus(quint64 rowId, const QString &text)
{
    // The row is looked up by id because its position may have changed since the run took it.
    const int row = m_list.rowOfId(rowId);
    if (row < 0)
        return;
    m_list.setStatus(row, text);
    emit statusChanged(row, m_list.cell(DeviceList::StatusColumn, row));
}

void TransferHost::deliverChoiceFailed(const QString &reason)
{
    emit choiceFailed(reason);
}

// m_running and the failed rows are updated before the signal, so a slot sees the finished state
// and may ask for a new send, which starts at once. The dispatch() at the end then finds that run
// going on and does nothing.
void TransferHost::deliverRunFinished(const TransferSummary &summary)
{
    m_running = false;
    if (m_runningKind == TransferKind::Send)
        m_lastFailedRows = summary.failedRows;
    emit runFinished(summary.attempts, summary.failures);
    dispatch();
}
