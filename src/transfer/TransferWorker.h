#pragma once

#include "transfer/TransferTiming.h"

#include <QObject>

#include <memory>

class TransferLink;
class TransferPause;
class TransferRun;
struct TransferOrder;

// The transfer thread's side: lives on that thread, takes the orders the
// host posts, performs each as a run on the thread's event loop, and posts
// the run's reports back. It never waits for the main thread.
class TransferWorker : public QObject
{
    Q_OBJECT

public:
    TransferWorker(std::shared_ptr<TransferLink> link, const TransferTiming &timing,
                   std::shared_ptr<TransferPause> pause);
    // Cuts a run that still goes on short.
    ~TransferWorker() override;

    // A run of the order; the host posts one only when no run goes on.
    void perform(const TransferOrder &order);
    // The operator's stop of the run going on.
    void stopRun();
    // Cuts the run short and ends the thread's event loop.
    void end();

private:
    std::shared_ptr<TransferLink> m_link;
    TransferTiming m_timing;
    std::shared_ptr<TransferPause> m_pause;
    class PostingReporter;
    std::unique_ptr<PostingReporter> m_reporter;
    TransferRun *m_run = nullptr;
};
