#include "transfer/TransferPause.h"

#include <QTimer>

namespace {
class TimerPause : public TransferPause
{
public:
    std::unique_ptr<QObject> start(int ms, std::function<void()> done) override
    {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        // A coarse timer may end up to 5 % early or late; the clocks need
        // their full pause, and a run of many clocks adds up every error.
        timer->setTimerType(Qt::PreciseTimer);
        // Queued, so that done may destroy the timer: it never runs inside
        // the timer's own signal.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(done), Qt::QueuedConnection);
        timer->start(ms);
        return timer;
    }
};
} // namespace

std::shared_ptr<TransferPause> TransferPause::timer()
{
    static const auto pause = std::make_shared<TimerPause>();
    return pause;
}
