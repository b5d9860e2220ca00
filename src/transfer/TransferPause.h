#pragma once

#include <QObject>

#include <functional>
#include <memory>

// The pauses of a run: after each message, before closing and after every
// clock. A run asks for them here instead of starting timers of its own, so
// that tests can hold a run inside a pause or end its pauses at once, and
// nothing ever sleeps: a pause is a timer of the event loop, and many passes
// pause side by side on one thread.
class TransferPause
{
public:
    virtual ~TransferPause() = default;

    // Calls done on the calling thread, from its event loop, once ms have
    // passed. Destroying the returned object first interrupts the pause:
    // done is then never called. done may destroy the returned object.
    [[nodiscard]] virtual std::unique_ptr<QObject> start(int ms, std::function<void()> done) = 0;

    // The clocks' pauses: a precise timer.
    static std::shared_ptr<TransferPause> timer();
};
