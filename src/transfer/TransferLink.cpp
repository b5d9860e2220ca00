/*
 * Carries calls between two event loops under one mutex. Each post checks that the receiving side
 * is still registered and queues the call while holding the lock. Detaching takes the same lock,
 * so once it returns, no further call can be queued to that side.
 */
#include "transfer/TransferLink.h"

#include "settings/Settings.h"

#include <QMetaObject>
#include <QObject>

TransferLink::TransferLink(TransferEvents *host, QObject *context)
    : m_host(host), m_context(context), m_port(Settings::kDefaultPort)
{ }

bool TransferLink::post(std::function<void(TransferEvents &)> call)
{
    QMutexLocker lock(&m_mutex);
    if (!m_host)
        return false;
    // Posting under the lock: the host cannot be destroyed in between, and
    // an event still queued when it is destroyed is discarded with it.
    TransferEvents *host = m_host;
    QMetaObject::invokeMethod(
        m_context, [host, call = std::move(call)] { call(*host); }, Qt::QueuedConnection);
    return true;
}

void TransferLink::detach()
{
    QMutexLocker lock(&m_mutex);
    m_host = nullptr;
}

void TransferLink::attachWorker(TransferWorker *worker, QObject *context)
{
    QMutexLocker lock(&m_mutex);
    m_worker = worker;
    m_workerContext = context;
}

void TransferLink::detachWorker()
{
    QMutexLocker lock(&m_mutex);
    m_worker = nullptr;
    m_workerContext = nullptr;
}

bool TransferLink::postToWorker(std::function<void(TransferWorker &)> call)
{
    QMutexLocker lock(&m_mutex);
    if (!m_worker)
        return false;
    TransferWorker *worker = m_worker;
    // Queued under the lock as well: detachWorker() cannot return between the check above and this
    // use of the two pointers.
    QMetaObject::invokeMethod(
        m_workerContext, [worker, call = std::move(call)] { call(*worker); }, Qt::QueuedConnection);
    return true;
}
