#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One attempt at one address in one run, as the ledger keeps it.
struct LedgerAttempt
{
    enum class Kind
    {
        Send = 0,
        Probe = 1,
    };

    enum class Result
    {
        Delivered = 0, // a send: the clock took all three messages; a probe: it answered
        Failed = 1,
        NotTried = 2, // the run stopped or the program closed before this address
    };

    qint64 runId = 0;
    QDateTime runStarted;
    Kind kind = Kind::Send;
    QString address; // the one clock: a range row gives one attempt per address
    QString rowAddress; // the row's address cell as it was
    QString description; // the row's description as it was
    int profileNumber = 0; // 0: none (a probe, or a name no profile has)
    QString profileName;
    QByteArray fingerprint; // SHA-256 of the three messages; empty for a probe or when none were built
    QByteArray content; // a delivered send: the three messages as sent, kept once per fingerprint
    Result result = Result::Delivered;
    QString failureKind; // a short word (LedgerAttempt::kFailure...); empty when delivered
    QString failureText; // the report text of the failure
    QDateTime at;

    // The failure kinds.
    static constexpr const char *kFailureAddress = "address"; // the cell is no address
    static constexpr const char *kFailureProfile = "profile"; // no messages for the profile
    static constexpr const char *kFailureConnect = "connect"; // the clock did not answer
    static constexpr const char *kFailureMessage = "message"; // a message was not taken
    static constexpr const char *kFailureCut = "cut"; // the program closed during the attempt
    static constexpr const char *kFailureStopped = "stopped"; // not tried: the run was stopped
    static constexpr const char *kFailureClosed = "closed"; // not tried: the program closed

    // "send", "probe"; "delivered", "failed", "not-tried": the words of the
    // command line's output and of the CSV export.
    static QString kindWord(Kind kind)
    {
        return kind == Kind::Send ? QStringLiteral("send") : QStringLiteral("probe");
    }
    static QString resultWord(Result result)
    {
        switch (result) {
        case Result::Delivered:
            return QStringLiteral("delivered");
        case Result::Failed:
            return QStringLiteral("failed");
        case Result::NotTried:
            break;
        }
        return QStringLiteral("not-tried");
    }
};
