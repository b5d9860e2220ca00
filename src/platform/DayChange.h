#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>

// Says when a new day begins by the program's clock (ProgramClock), for
// what depends on the date: the plan's day, and so what each clock should
// hold. It looks again at least hourly, so that a changed system clock or a
// machine woken from sleep is noticed soon.
class DayChange : public QObject
{
    Q_OBJECT

public:
    explicit DayChange(QObject *parent = nullptr);

    [[nodiscard]] const QDate &today() const { return m_today; }

    // Looks at the clock now, and waits until the next midnight from here:
    // for a clock that was set.
    Q_INVOKABLE void look();

signals:
    // The date has changed since the last look.
    void changed();

private:
    void arm();

    QDate m_today;
    QTimer m_timer;
};
