#include "transfer/PrenosTcp.h"

#include "transfer/TransferEvents.h"
#include "transfer/TransferLink.h"
#include "transfer/TransferPause.h"
#include "transfer/TransferWorker.h"

TPrenosTCP::TPrenosTCP(std::shared_ptr<TransferLink> link, QObject *parent)
    : QThread(parent), m_link(std::move(link)), m_pause(TransferPause::timer())
{ }

TPrenosTCP::~TPrenosTCP()
{
    stop();
    wait();
}

void TPrenosTCP::setPause(std::shared_ptr<TransferPause> pause)
{
    m_pause = pause ? std::move(pause) : TransferPause::timer();
}

void TPrenosTCP::stop()
{
    requestInterruption();
    // A worker not attached yet sees the interruption before its loop runs.
    m_link->postToWorker([](TransferWorker &worker) { worker.end(); });
}

void TPrenosTCP::run()
{
    TransferWorker worker(m_link, m_timing, m_pause);
    m_link->attachWorker(&worker, &worker);
    // The host hands over a send request that waits, and every later one at once.
    if (m_link->post([](TransferEvents &host) { host.workerReady(); }) && !isInterruptionRequested())
        exec();
    m_link->detachWorker();
    m_link->post([](TransferEvents &host) { host.workerGone(); });
}
