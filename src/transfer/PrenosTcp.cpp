#include "transfer/PrenosTcp.h"

#include "settings/Settings.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferLink.h"
#include "transfer/TransferOrder.h"
#include "transfer/TransferReporter.h"
#include "transfer/TransferRun.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <algorithm>

namespace {
// How long the thread sleeps at most before it looks at the stop request.
constexpr int kStopSliceMs = 20;

// The hand-off's answer, filled in on the main thread.
class HandOffAnswer
{
public:
    void give(std::optional<TransferOrder> order)
    {
        QMutexLocker lock(&m_mutex);
        m_order = std::move(order);
        m_given = true;
        m_ready.wakeAll();
    }

    // True once the answer is there; waits at most ms.
    bool wait(int ms)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_given)
            m_ready.wait(&m_mutex, QDeadlineTimer(ms));
        return m_given;
    }

    std::optional<TransferOrder> take()
    {
        QMutexLocker lock(&m_mutex);
        return std::move(m_order);
    }

private:
    QMutex m_mutex;
    QWaitCondition m_ready;
    bool m_given = false;
    std::optional<TransferOrder> m_order;
};

// Sends a run's reports to the host as queued calls; never waits.
class PostingReporter : public TransferReporter
{
public:
    explicit PostingReporter(TransferLink &link) : m_link(link) { }

    void logLine(const QString &text) override
    {
        m_link.post([text](TransferHost &host) { host.deliverLogLine(text); });
    }

    void statusCell(quint64 rowId, const QString &text) override
    {
        m_link.post([rowId, text](TransferHost &host) { host.deliverStatus(rowId, text); });
    }

private:
    TransferLink &m_link;
};
} // namespace

TPrenosTCP::TPrenosTCP(std::shared_ptr<TransferLink> link, QObject *parent)
    : QThread(parent), m_link(std::move(link))
{ }

TPrenosTCP::~TPrenosTCP()
{
    stop();
    wait();
}

bool TPrenosTCP::shouldStop() const
{
    return isInterruptionRequested() || !m_link->hostAlive();
}

bool TPrenosTCP::idle(int ms) const
{
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!shouldStop()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return true;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kStopSliceMs)));
    }
    return false;
}

void TPrenosTCP::run()
{
    while (!shouldStop()) {
        if (auto order = handOff())
            perform(std::move(*order));
        if (!idle(m_timing.pollMs))
            break;
    }
}

std::optional<TransferOrder> TPrenosTCP::handOff()
{
    auto answer = std::make_shared<HandOffAnswer>();
    const bool posted = m_link->post([answer](TransferHost &host) { answer->give(host.takeOrder()); });
    if (!posted)
        return std::nullopt;
    // The main thread answers when its event loop gets to it; if the host is
    // destroyed first, the call is dropped and shouldStop() says so.
    while (!answer->wait(kStopSliceMs)) {
        if (shouldStop())
            return std::nullopt;
    }
    return answer->take();
}

void TPrenosTCP::perform(TransferOrder order)
{
    m_link->post([](TransferHost &host) { host.deliverRunStarted(); });
    PostingReporter reporter(*m_link);
    TransferRun run(std::move(order), reporter);
    run.setTiming(m_timing);
    const std::shared_ptr<TransferLink> link = m_link;
    run.setPortSource([link] { return Settings::wirePort(link->port()); });
    run.setStopCheck([this] { return shouldStop(); });
    const TransferSummary summary = run.run();
    if (!summary.stopped)
        m_link->post([summary](TransferHost &host) { host.deliverRunFinished(summary); });
}
