#pragma once

#include "transfer/TransferTiming.h"

#include <QThread>

#include <memory>

class TransferLink;
class TransferPause;

// The transfer thread. It runs an event loop with a worker that performs the
// runs its host posts: a send request reaches it at once, and one thread
// serves many connections side by side with asynchronous sockets and timers.
//
// Nothing here blocks on the main thread: reports are queued calls to the
// host. So the main thread may stop the thread and wait for it at any time,
// and may destroy the host first: the thread then cuts its run short at
// once, the run's log lines reach the log file, and nothing that is gone is
// reached.
class TPrenosTCP : public QThread
{
    Q_OBJECT

public:
    explicit TPrenosTCP(std::shared_ptr<TransferLink> link, QObject *parent = nullptr);
    // Stops the thread and waits for it.
    ~TPrenosTCP() override;

    // Before start().
    void setTiming(const TransferTiming &timing) { m_timing = timing; }
    // Before start(); tests hold or shorten the pauses. Default: the clocks'.
    void setPause(std::shared_ptr<TransferPause> pause);

    // Asks the thread to end, cutting a run short; returns at once.
    void stop();

protected:
    void run() override;

private:
    std::shared_ptr<TransferLink> m_link;
    TransferTiming m_timing;
    std::shared_ptr<TransferPause> m_pause;
};
