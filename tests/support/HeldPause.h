#pragma once

// Pauses of a run that a test controls instead of the clock: held until the
// test releases them, or ended at once (from the event loop) when it does not
// hold them. A run under test then needs neither sleeps nor time limits: it
// stops exactly where the test wants it, inside a pause.

#include "transfer/TransferPause.h"

#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QObject>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class HeldPause : public TransferPause
{
public:
    // Every pause, or only those of one length (the pause after a clock,
    // say), waits for releaseAll(); the others end at once.
    explicit HeldPause(bool holding = true) : m_state(std::make_shared<State>())
    {
        m_state->holding = holding;
    }

    static std::shared_ptr<HeldPause> instant() { return std::make_shared<HeldPause>(false); }
    static std::shared_ptr<HeldPause> holdingAll() { return std::make_shared<HeldPause>(true); }
    static std::shared_ptr<HeldPause> holdingLength(int ms)
    {
        auto pause = std::make_shared<HeldPause>(true);
        pause->m_state->onlyLength = ms;
        return pause;
    }

    std::unique_ptr<QObject> start(int ms, std::function<void()> done) override
    {
        auto waiter = std::make_unique<Waiter>(m_state, ms, std::move(done));
        QMutexLocker lock(&m_state->mutex);
        const bool hold = m_state->holding && (!m_state->onlyLength || *m_state->onlyLength == ms);
        ++m_state->started;
        if (hold)
            m_state->waiting.append(waiter.get());
        else
            waiter->endLater();
        return waiter;
    }

    // Pauses waiting now.
    int held() const
    {
        QMutexLocker lock(&m_state->mutex);
        return int(m_state->waiting.size());
    }
    // Pauses of this length waiting now.
    int heldOfLength(int ms) const
    {
        QMutexLocker lock(&m_state->mutex);
        return int(std::count_if(m_state->waiting.cbegin(), m_state->waiting.cend(),
                                 [ms](const Waiter *waiter) { return waiter->length() == ms; }));
    }
    // Pauses asked for so far.
    int started() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->started;
    }

    // Ends every pause waiting now; later ones are held as before.
    void releaseAll()
    {
        QMutexLocker lock(&m_state->mutex);
        for (Waiter *waiter : std::as_const(m_state->waiting))
            waiter->endLater();
        m_state->waiting.clear();
    }

    // Not holding: what waits is released and later pauses end at once.
    void setHolding(bool holding)
    {
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->holding = holding;
        }
        if (!holding)
            releaseAll();
    }

private:
    class Waiter;
    struct State
    {
        mutable QMutex mutex;
        QList<Waiter *> waiting;
        bool holding = true;
        std::optional<int> onlyLength;
        int started = 0;
    };

    // Lives on the run's thread; done runs there, from its event loop, and
    // a waiter destroyed first (the pause cut short) never calls it.
    class Waiter : public QObject
    {
    public:
        Waiter(std::shared_ptr<State> state, int ms, std::function<void()> done)
            : m_state(std::move(state)), m_ms(ms), m_done(std::move(done))
        { }
        ~Waiter() override
        {
            QMutexLocker lock(&m_state->mutex);
            m_state->waiting.removeOne(this);
        }
        void endLater()
        {
            QMetaObject::invokeMethod(
                this, [this] { m_done(); }, Qt::QueuedConnection);
        }
        int length() const { return m_ms; }

    private:
        std::shared_ptr<State> m_state;
        int m_ms;
        std::function<void()> m_done;
    };

    std::shared_ptr<State> m_state;
};
