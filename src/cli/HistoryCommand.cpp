#include "cli/HistoryCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/LedgerText.h"
#include "cli/OutputFormat.h"
#include "ledger/AttemptFields.h"
#include "ledger/Ledger.h"
#include "platform/FolderFiles.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
const QString kAddressOption = QStringLiteral("address");
const QString kSinceOption = QStringLiteral("since");
} // namespace

QString HistoryCommand::usage()
{
    return QStringLiteral("  tikvora-cli history [--dir FOLDER] [--address A] [--since YYYY-MM-DD]\n"
                          "                      [--format text|csv|json]\n"
                          "      The attempts of every send and connection test that the ledger\n"
                          "      Tikvora.db of FOLDER holds, newest first (of clock A only; from\n"
                          "      the day on, local time): time, run, kind, address, the row's\n"
                          "      address cell and description as they were, profile, the SHA-256\n"
                          "      of the bytes sent, result (delivered, failed, not-tried) and why.\n"
                          "      Reads only and takes no lock. Exit status 0, 2 for a usage error\n"
                          "      or a ledger that cannot be read.\n");
}

void HistoryCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addOption({kAddressOption, QStringLiteral("only this clock"), QStringLiteral("A")});
    parser.addOption({kSinceOption, QStringLiteral("from this day on"), QStringLiteral("YYYY-MM-DD")});
    OutputFormat::setUp(parser);
}

int HistoryCommand::run(const QCommandLineParser &parser)
{
    const auto format = OutputFormat::from(parser);
    if (!format)
        return CliExit::usageError(kName, format.error().message);
    QDateTime since;
    if (parser.isSet(kSinceOption)) {
        const QDate day = QDate::fromString(parser.value(kSinceOption), Qt::ISODate);
        if (!day.isValid())
            return CliExit::usageError(
                kName, QStringLiteral("--since must be YYYY-MM-DD, not %1").arg(parser.value(kSinceOption)));
        since = day.startOfDay();
    }
    const auto folder = CliFolder::toRead(parser);
    if (!folder)
        return CliExit::unusable(kName, folder.error().message);

    QList<QStringList> rows;
    const auto ledger = Ledger::openForReading(FolderFiles(*folder).ledger());
    if (!ledger) {
        return CliExit::unusable(kName, ledger.error().message);
    }
    if (*ledger) {
        const auto attempts = (*ledger)->attempts(parser.value(kAddressOption), since);
        if (!attempts) {
            return CliExit::unusable(kName, attempts.error().message);
        }
        rows.reserve(attempts->size());
        for (const LedgerAttempt &attempt : *attempts) {
            rows.append(AttemptFields::of(attempt, ledgerTime(attempt.at, *format)));
        }
    }
    QTextStream out(stdout);
    OutputFormat::write(out, *format, AttemptFields::header(), rows);
    return CliExit::kSuccess;
}
