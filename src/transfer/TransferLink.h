#pragma once

#include <QMutex>
#include <QtGlobal>

#include <atomic>
#include <functional>

class QObject;
class TransferHost;

// What the transfer thread and its host on the main thread share. It outlives
// both (each holds it by shared_ptr), so either may go first: once the host is
// gone, posts are dropped and the thread sees it and ends.
//
// The thread never waits for the main thread without a time limit, and the
// main thread never waits for the thread while holding the lock, so closing
// the program cannot deadlock: posts are queued and return at once.
class TransferLink
{
public:
    // context is the host as a QObject: the queued calls run on its thread.
    // Taking it apart from the host keeps this file free of the host's header.
    TransferLink(TransferHost *host, QObject *context);

    // Runs call(host) later on the host's thread, in posting order. False
    // when the host is gone (nothing is then run).
    bool post(std::function<void(TransferHost &)> call);

    [[nodiscard]] bool hostAlive() const;
    // The host's destructor: from now on nothing reaches it.
    void detach();

    // The port setting as the host last set it; the thread reads it at every
    // connection.
    void setPort(qint32 port) { m_port.store(port); }
    [[nodiscard]] qint32 port() const { return m_port.load(); }

private:
    mutable QMutex m_mutex;
    TransferHost *m_host;
    QObject *m_context;
    std::atomic<qint32> m_port;
};
