#pragma once

#include "transfer/TransferTiming.h"

#include <QThread>

#include <memory>
#include <optional>

class TransferLink;
struct TransferOrder;

// The transfer thread. Once a poll interval it asks its host on the main
// thread for a send request (the hand-off); when there is one it performs a
// run with the marked rows taken at that moment, then goes back to polling.
//
// Nothing here blocks on the main thread: reports are queued calls to the
// host, and the hand-off's answer is awaited in short slices that look at the
// stop request and at whether the host still exists. So the main thread may
// stop the thread and wait for it at any time, and may destroy the host
// first: the run then ends at its next safe point (before an address or in a
// pause) and reaches nothing that is gone.
class TPrenosTCP : public QThread
{
    Q_OBJECT

public:
    explicit TPrenosTCP(std::shared_ptr<TransferLink> link, QObject *parent = nullptr);
    // Stops the thread and waits for it (a few seconds at worst: a connection
    // attempt or a write in progress runs out its time limit).
    ~TPrenosTCP() override;

    // Before start().
    void setTiming(const TransferTiming &timing) { m_timing = timing; }

    // Asks the thread to end; returns at once.
    void stop() { requestInterruption(); }

protected:
    void run() override;

private:
    [[nodiscard]] bool shouldStop() const;
    // Sleeps up to ms; false when the thread should end.
    [[nodiscard]] bool idle(int ms) const;
    std::optional<TransferOrder> handOff();
    void perform(TransferOrder order);

    std::shared_ptr<TransferLink> m_link;
    TransferTiming m_timing;
};
