#pragma once

#include "ledger/LedgerAttempt.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What the ledger knows of one address from its sends (a connection test
// configures nothing, so it leaves this as it was): the last send attempt,
// and the last delivery. Kept apart from the attempts, so that a clock's
// state outlives the removal of old attempts.
struct LedgerClock
{
    QString address;

    LedgerAttempt::Result lastResult = LedgerAttempt::Result::NotTried;
    QDateTime lastAt;
    qint64 lastRunId = 0;

    // The last delivery; deliveredAt is invalid when there was none.
    QByteArray deliveredFingerprint;
    QDateTime deliveredAt;
    int deliveredProfileNumber = 0;
    QString deliveredProfileName;

    [[nodiscard]] bool wasDelivered() const { return deliveredAt.isValid(); }
};
