#pragma once

#include "ledger/LedgerAttempt.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// An attempt as the fields of one history line, under one header:
// `tikvora-cli history` prints them, and the history window exports them
// to CSV, so that a script reads both alike.
class AttemptFields
{
public:
    AttemptFields() = delete;

    static constexpr const char *kHeader = "time;run;kind;address;row;description;profile_number;profile;"
                                           "fingerprint;result;failure_kind;failure";

    static QStringList header();
    // The fields in the header's order, the time written as `time` says.
    static QStringList of(const LedgerAttempt &attempt, const QString &time);
    // A time for scripts and files: ISO 8601 in UTC; empty when there is none.
    static QString isoTime(const QDateTime &time);
};
