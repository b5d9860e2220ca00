#pragma once

#include "ledger/Ledger.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace LedgerFixture {

// One run of `count` deliveries appended to the ledger in one batch:
// clock n (from `first` on) is 10.<variant>.<n / 250>.<n % 250>.
inline bool appendDeliveries(Ledger &ledger, int variant, int first, int count)
{
    const QDateTime start(QDate(2026, 3, 2), QTime(8, 0));
    const auto run = ledger.beginRun(LedgerAttempt::Kind::Send, start);
    if (!run)
        return false;
    std::vector<LedgerAttempt> attempts;
    for (int n = first; n < first + count; ++n) {
        LedgerAttempt a;
        a.runId = *run;
        a.address = QStringLiteral("10.%1.%2.%3").arg(variant).arg(n / 250).arg(n % 250);
        a.rowAddress = a.address;
        a.description = QStringLiteral("Hala");
        a.profileNumber = 1;
        a.profileName = QStringLiteral("Profil 1");
        a.fingerprint = QByteArray(32, char(variant));
        a.result = LedgerAttempt::Result::Delivered;
        a.at = start.addSecs(n);
        attempts.push_back(a);
    }
    return ledger.append(attempts).ok();
}

// Opens the ledger of a folder and appends, as appendDeliveries().
inline bool addDeliveries(const QString &folder, int variant, int first, int count)
{
    auto opened = Ledger::openForWriting(FolderFiles(folder).ledger());
    return opened && appendDeliveries(*opened->ledger, variant, first, count);
}

// The attempts in the ledger file at `path`; -1 when it cannot be read.
inline int attemptsIn(const QString &path)
{
    const auto ledger = Ledger::openForReading(path);
    if (!ledger || !*ledger)
        return -1;
    const auto attempts = (*ledger)->attempts();
    return attempts ? int(attempts->size()) : -1;
}

} // namespace LedgerFixture
