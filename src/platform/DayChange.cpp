/*
 * A single-shot timer is armed anew at every look, and the date kept from the last look decides
 * whether changed() is emitted.
 */
#include "platform/DayChange.h"

#include "platform/ProgramClock.h"

#include <algorithm>

namespace {
constexpr qint64 kLongestWaitMs = qint64 {60} * 60 * 1000;
// Past midnight, so that the next look is on the new day.
constexpr qint64 kMarginMs = 50;
} // namespace

DayChange::DayChange(QObject *parent) : QObject(parent), m_today(ProgramClock::today())
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DayChange::look);
    arm();
}

void DayChange::look()
{
    const QDate today = ProgramClock::today();
    const bool isNew = today != m_today;
    // Stored before the signal, so that a slot reads the new date from today().
    m_today = today;
    arm();
    if (isNew)
        emit changed();
}

void DayChange::arm()
{
    const QDateTime now = ProgramClock::now();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // At 23:30:00 this waits 1,800,050 ms; at 10:00 the hour's limit applies.
    const qint64 wait = std::clamp<qint64>(now.msecsTo(midnight) + kMarginMs, kMarginMs, kLongestWaitMs);
    m_timer.start(static_cast<int>(wait));
}
