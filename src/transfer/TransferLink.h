#pragma once

#include <QMutex>
#include <QtGlobal>

#include <atomic>
#include <functional>

class QObject;
class TransferEvents;
class TransferWorker;

// What the transfer thread and its host on the main thread share. It outlives
// both (each holds it by shared_ptr), so either may go first: once one side
// is gone, posts to it are dropped.
//
// Neither side ever waits for the other: every call across is a queued call,
// run later by the other side's event loop, so closing the program cannot
// deadlock.
class TransferLink
{
public:
    // context is the host as a QObject: the queued calls run on its thread.
    TransferLink(TransferEvents *host, QObject *context);

    // Runs call(host) later on the host's thread, in posting order. False
    // when the host is gone (nothing is then run).
    bool post(std::function<void(TransferEvents &)> call);

    // The host's destructor: from now on nothing reaches it.
    void detach();

    // The transfer thread's worker, attached while the thread's event loop
    // runs; context is the worker as a QObject.
    void attachWorker(TransferWorker *worker, QObject *context);
    void detachWorker();
    // Runs call(worker) later on the transfer thread. False when no worker
    // is attached.
    bool postToWorker(std::function<void(TransferWorker &)> call);

    // The port setting as the host last set it; the thread reads it at every
    // connection.
    void setPort(qint32 port) { m_port.store(port); }
    [[nodiscard]] qint32 port() const { return m_port.load(); }

private:
    mutable QMutex m_mutex;
    TransferEvents *m_host;
    QObject *m_context;
    TransferWorker *m_worker = nullptr;
    QObject *m_workerContext = nullptr;
    std::atomic<qint32> m_port;
};
