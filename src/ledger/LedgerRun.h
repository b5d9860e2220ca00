#pragma once

#include "ledger/LedgerAttempt.h"

#include <QDateTime>

// One run as the ledger knows it: when it started, what it did, and how its
// attempts went.
struct LedgerRun
{
    qint64 id = 0;
    LedgerAttempt::Kind kind = LedgerAttempt::Kind::Send;
    QDateTime started;
    QDateTime lastAt; // its last attempt; invalid when it has none
    qint64 attempts = 0;
    qint64 failures = 0;
    qint64 notTried = 0;
};
