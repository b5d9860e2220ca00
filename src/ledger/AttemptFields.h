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

    // `row_address` is the row's address cell (a range row's whole range);
    // `row`, where a table has it (status), is the row's number in the list.
    static constexpr const char *kHeader = "time;run;kind;address;row_address;description;profile_number;"
                                           "profile;fingerprint;result;failure_kind;failure";

    static QStringList header();
    // The fields in the header's order, the time written as `time` says.
    // A field that has no value (no profile, no fingerprint, no failure) is
    // empty.
    static QStringList of(const LedgerAttempt &attempt, const QString &time);
    // A time for scripts and files: ISO 8601 in UTC; empty when there is none.
    static QString isoTime(const QDateTime &time);
};
