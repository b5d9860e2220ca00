/*
 * Answers from the clock a test has installed, otherwise from the system's clock, whose date gives
 * way to the one in the environment variable when that parses.
 */
#include "platform/ProgramClock.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace {

// The row states are read on a thread of their own, so the seam is guarded.
QMutex &clockMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<QDateTime()> &testClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime ProgramClock::now()
{
    {
        // An installed clock runs with this mutex held, so it must not call now() or setForTests()
        // itself: the mutex is not recursive.
        const QMutexLocker lock(&clockMutex());
        if (testClock())
            return testClock()();
    }
    QDateTime now = QDateTime::currentDateTime();
    const QString today = qEnvironmentVariable(kTodayVariable);
    if (today.isEmpty())
        return now;
    const QDate date = QDate::fromString(today, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        now.setDate(date);
    return now;
}

void ProgramClock::setForTests(std::function<QDateTime()> clock)
{
    const QMutexLocker lock(&clockMutex());
    testClock() = std::move(clock);
}
