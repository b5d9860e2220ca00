#pragma once

#include "LedgerStranger.h"

#include <QString>

// Ledgers as the program's earlier releases left them, made by another
// connection with those releases' own statements.
namespace EarlierLedger {

// When the old run of makeLayoutOne() began: 2024-06-01 00:00 UTC.
constexpr qint64 kOldRunStart = 1717200000000;

// A ledger of the first layout: two runs in March 2026 with three attempts
// ("Hala") and two clocks; and, when `oldAttempts` > 0, a run of 2024 with
// that many ("old").
inline bool makeLayoutOne(const QString &path, int oldAttempts = 0)
{
    LedgerStranger earlier(path, QStringLiteral("earlier"));
    const char *const statements[] = {
        "CREATE TABLE runs ( id INTEGER PRIMARY KEY, started INTEGER NOT NULL, kind INTEGER NOT NULL)",
        "CREATE TABLE attempts ( id INTEGER PRIMARY KEY, run INTEGER NOT NULL, address TEXT NOT NULL,"
        " row_address TEXT NOT NULL, description TEXT NOT NULL, profile_number INTEGER NOT NULL,"
        " profile_name TEXT NOT NULL, fingerprint BLOB, result INTEGER NOT NULL, failure_kind TEXT,"
        " failure_text TEXT, at INTEGER NOT NULL)",
        "CREATE INDEX attempts_by_address ON attempts (address, id)",
        "CREATE INDEX attempts_by_time ON attempts (at)",
        "CREATE TABLE clocks ( address TEXT PRIMARY KEY, last_result INTEGER NOT NULL, last_at INTEGER NOT "
        "NULL,"
        " last_run INTEGER NOT NULL, delivered_fingerprint BLOB, delivered_at INTEGER,"
        " delivered_profile_number INTEGER, delivered_profile_name TEXT) WITHOUT ROWID",
        "PRAGMA journal_mode = WAL",
        "INSERT INTO runs VALUES (1, 1772434800000, 0), (2, 1772521200000, 1)",
        "INSERT INTO attempts VALUES (1, 1, '10.0.0.1', '10.0.0.1-2', 'Hala', 1, 'Profil 1', x'00ff10', 0,"
        " NULL, NULL, 1772434860000), (2, 1, '10.0.0.2', '10.0.0.1-2', 'Hala', 1, 'Profil 1', x'00ff10', 1,"
        " 'connect', 'no answer', 1772434920000), (3, 2, '10.0.0.1', '10.0.0.1-2', 'Hala', 0, '', NULL, 0,"
        " NULL, NULL, 1772521260000)",
        "INSERT INTO clocks VALUES ('10.0.0.1', 0, 1772434860000, 1, x'00ff10', 1772434860000, 1, 'Profil "
        "1'),"
        " ('10.0.0.2', 1, 1772434920000, 1, NULL, NULL, NULL, NULL)",
        "PRAGMA user_version = 1",
    };
    for (const char *statement : statements) {
        if (!earlier.exec(QLatin1String(statement)))
            return false;
    }
    // Run 3, in 2024, and its attempts, one a second from its start.
    return oldAttempts == 0 ||
        (earlier.exec(QStringLiteral("INSERT INTO runs VALUES (3, %1, 0)").arg(kOldRunStart)) &&
         earlier.exec(
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                            " INSERT INTO attempts (run, address, row_address, description,"
                            " profile_number, profile_name, fingerprint, result, at)"
                            " SELECT 3, '10.9.' || (i / 250) || '.' || (i % 250), '10.9.0.0-255',"
                            " 'old', 2, 'Profil 2', x'0102', 0, %2 + i * 1000 FROM n")
                 .arg(oldAttempts)
                 .arg(kOldRunStart)));
}

} // namespace EarlierLedger
