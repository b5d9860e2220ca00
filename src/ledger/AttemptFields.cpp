/*
 * Lays one ledger attempt out as text cells, matched to the column names only by position.
 */
#include "ledger/AttemptFields.h"

QStringList AttemptFields::header()
{
    return QString::fromLatin1(kHeader).split(u';');
}

QStringList AttemptFields::of(const LedgerAttempt &attempt, const QString &time)
{
    // Twelve cells for the twelve names in kHeader: adding or moving one here needs the same
    // change there.
    return {time,
            QString::number(attempt.runId),
            LedgerAttempt::kindWord(attempt.kind),
            attempt.address,
            attempt.rowAddress,
            attempt.description,
            attempt.profileNumber > 0 ? QString::number(attempt.profileNumber) : QString(),
            attempt.profileName,
            QString::fromLatin1(attempt.fingerprint.toHex()),
            LedgerAttempt::resultWord(attempt.result),
            attempt.failureKind,
            attempt.failureText};
}

QString AttemptFields::isoTime(const QDateTime &time)
{
    // Milliseconds are dropped: 12:30:05.700 at UTC+2 gives a time of 10:30:05Z.
    return time.isValid() ? time.toUTC().toString(Qt::ISODate) : QString();
}
