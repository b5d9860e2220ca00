#pragma once

// What the file writer (FileWriter.cpp) writes in round g, shared with the
// test that kills it: the test writes a round into a scratch folder to know
// the exact bytes of each file, whole.

#include "devices/DeviceList.h"
#include "ledger/LedgerAttempt.h"
#include "platform/Result.h"
#include "platform/TextFile.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "settings/Settings.h"
#include "texts/TextTable.h"
#include "transfer/TransferLog.h"

#include <QDateTime>
#include <QDir>
#include <QString>

#include <optional>

namespace WriterRounds {

constexpr int kClocks = 300;
constexpr int kProfileNumber = 3;

inline QString listPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(DeviceList::kFileName));
}
inline QString profilePath(const QString &folder)
{
    return FolderFiles(folder).profile(kProfileNumber);
}
inline QString settingsPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(Settings::kFileName));
}
inline QString logPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(TransferLog::kFileName));
}

inline QString roundText(int round)
{
    return QStringLiteral("round %1").arg(round);
}

// The round a text names; nullopt for anything else.
inline std::optional<int> roundOf(const QString &text)
{
    if (!text.startsWith(QLatin1String("round ")))
        return std::nullopt;
    bool ok = false;
    const int round = text.mid(6).toInt(&ok);
    return ok ? std::optional<int>(round) : std::nullopt;
}

inline Result<void> writeList(const QString &folder, int round)
{
    DeviceList list;
    list.setRows(kClocks + 1);
    const QStringList headings {QString(), "IP adresa", "Popis", "Profil", "Stav"};
    for (int column = 0; column < DeviceList::kColumns; ++column)
        list.setCell(column, 0, headings.at(column));
    for (int row = 1; row <= kClocks; ++row) {
        list.setCell(DeviceList::MarkColumn, row, row % 2 ? QStringLiteral("1") : QString());
        list.setCell(DeviceList::AddressColumn, row,
                     QStringLiteral("10.0.%1.%2").arg(row / 250).arg(row % 250));
        list.setCell(DeviceList::DescriptionColumn, row, QStringLiteral("Hala č. %1").arg(row));
        list.setCell(DeviceList::ProfileColumn, row, QStringLiteral("Profil %1").arg(row % 10 + 1));
        list.setCell(DeviceList::StatusColumn, row, roundText(round));
    }
    return list.save(listPath(folder));
}

inline Result<void> writeProfile(const QString &folder, int round)
{
    Profile profile = Profile::defaults();
    profile.timeServer = roundText(round);
    profile.brightness = round % 101;
    return ProfileFile::write(profilePath(folder), profile);
}

// The settings file holds more than the port, so that its rewrite keeps
// bytes it does not change.
inline QByteArray settingsBase()
{
    return QByteArrayLiteral(
        "; Tikvora settings\r\n[Other]\r\nKey=value\r\n[PC]\r\nPort=0\r\n[Tail]\r\nX=1\r\n");
}

inline Result<void> writeSettings(const QString &folder, int round)
{
    return Settings::writePort(settingsPath(folder), round);
}

inline QDateTime logTime()
{
    return QDateTime(QDate(2025, 2, 1), QTime(9, 5, 3));
}

inline QByteArray logLine(int round)
{
    return (TransferLog::timeStamp(logTime()) + roundText(round)).toLatin1() + "\r\n";
}

inline Result<void> writeLog(const QString &folder, int round)
{
    TransferLog log(logPath(folder));
    log.setClock([] { return logTime(); });
    return log.writeLine(roundText(round));
}

// One round: every file once, in this order.
inline Result<void> writeRound(const QString &folder, int round)
{
    for (auto step : {&writeList, &writeProfile, &writeSettings, &writeLog}) {
        if (auto written = step(folder, round); !written)
            return written;
    }
    return {};
}

// The ledger's runs: run r starts r days after the first and writes
// kLedgerBatches batches of kLedgerBatchSize deliveries, each batch one
// transaction, as a send does. Every run starts by removing the attempts
// older than kLedgerHistoryDays, so the ledger stays small and the kills
// fall on removals too.
constexpr int kLedgerBatches = 4;
constexpr int kLedgerBatchSize = 25;
constexpr int kLedgerHistoryDays = 2;

inline QDateTime ledgerRunStart(int run)
{
    return QDateTime(QDate(2025, 1, 1), QTime(6, 0)).addDays(run);
}

// The description every attempt of a batch carries: "run r batch b".
inline QString ledgerBatchText(int run, int batch)
{
    return QStringLiteral("run %1 batch %2").arg(run).arg(batch);
}

inline LedgerAttempt ledgerAttempt(int run, int batch, int n)
{
    LedgerAttempt attempt;
    attempt.address = QStringLiteral("10.1.%1.%2").arg(batch).arg(n + 1);
    attempt.rowAddress = QStringLiteral("10.1.%1.1-%2").arg(batch).arg(kLedgerBatchSize);
    attempt.description = ledgerBatchText(run, batch);
    attempt.profileNumber = 1 + run % 10;
    attempt.profileName = QStringLiteral("Profil %1").arg(1 + run % 10);
    attempt.fingerprint = QByteArray(32, char(run));
    attempt.result = n % 7 ? LedgerAttempt::Result::Delivered : LedgerAttempt::Result::Failed;
    if (attempt.result == LedgerAttempt::Result::Failed) {
        attempt.failureKind = QLatin1String(LedgerAttempt::kFailureConnect);
        attempt.failureText = QStringLiteral("no answer");
    }
    attempt.at = ledgerRunStart(run).addSecs(batch * kLedgerBatchSize + n);
    return attempt;
}

} // namespace WriterRounds
