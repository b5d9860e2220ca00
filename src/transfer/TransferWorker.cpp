#include "transfer/TransferWorker.h"

#include "settings/Settings.h"
#include "transfer/ClockStates.h"
#include "transfer/TransferEvents.h"
#include "transfer/TransferLink.h"
#include "transfer/TransferOrder.h"
#include "transfer/TransferReporter.h"
#include "transfer/TransferRun.h"

#include <QThread>

// Sends a run's reports to the host as queued calls; never waits.
class TransferWorker::PostingReporter : public TransferReporter
{
public:
    explicit PostingReporter(TransferLink &link) : m_link(link) { }

    void logLine(const QString &text) override
    {
        // The text is captured by value, because the call runs later, when the caller's reference
        // may be gone.
        m_link.post([text](TransferEvents &host) { host.deliverLogLine(text); });
    }

    void statusCell(quint64 rowId, const QString &text) override
    {
        m_link.post([rowId, text](TransferEvents &host) { host.deliverStatus(rowId, text); });
    }

    void progress(const TransferProgress &progress) override
    {
        m_link.post([progress](TransferEvents &host) { host.deliverProgress(progress); });
    }

private:
    TransferLink &m_link;
};

TransferWorker::TransferWorker(std::shared_ptr<TransferLink> link, const TransferTiming &timing,
                               std::shared_ptr<TransferPause> pause)
    : m_link(std::move(link)), m_timing(timing), m_pause(std::move(pause)),
      m_reporter(std::make_unique<PostingReporter>(*m_link))
{ }

TransferWorker::~TransferWorker()
{
    // The run is a child: destroying it cuts it short, before the reporter goes.
    delete m_run;
}

void TransferWorker::perform(const TransferOrder &order)
{
    if (m_run)
        return;
    TransferOrder chosen = order;
    if (chosen.onlyNotUpToDate) {
        // Read here, after the run before this one has written its
        // attempts (a clock it configured is not sent again), and off the
        // window's thread.
        if (auto failed = ClockStates::restrictToNotUpToDate(chosen); !failed.isEmpty())
            m_link->post([failed](TransferEvents &host) { host.deliverChoiceFailed(failed); });
    }
    m_run = new TransferRun(chosen, *m_reporter, this);
    m_run->setTiming(m_timing);
    m_run->setPause(m_pause);
    const std::shared_ptr<TransferLink> link = m_link;
    m_run->setPortSource([link] { return Settings::wirePort(link->port()); });
    connect(m_run, &TransferRun::finished, this, [this](const TransferSummary &summary) {
        m_link->post([summary](TransferEvents &host) { host.deliverRunFinished(summary); });
        // Still inside the run's own signal.
        m_run->deleteLater();
        m_run = nullptr;
    });
    m_link->post([](TransferEvents &host) { host.deliverRunStarted(); });
    m_run->start();
}

void TransferWorker::stopRun()
{
    if (m_run)
        m_run->stop();
}

void TransferWorker::end()
{
    // A run deleted here sends no finished(), so the host gets no deliverRunFinished() for it.
    delete m_run;
    m_run = nullptr;
    // Quits the loop of the calling thread, so this must run on the transfer thread.
    QThread::currentThread()->quit();
}
