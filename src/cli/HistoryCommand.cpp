/*
 * Prints the attempts of a folder's ledger as text, CSV or JSON. run() checks the options before
 * it touches the folder, opens the ledger for reading and passes each attempt through
 * AttemptFields into an OutputFormat::Table. Rows go straight from the ledger to the table and are
 * not collected here. A format that needs column widths costs a second pass over the ledger.
 */
#include "cli/HistoryCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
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

// The header's columns, typed for JSON: the run and the profile's number
// are numbers, a missing profile, fingerprint or failure is null.
QList<OutputFormat::Column> columns()
{
    using Type = OutputFormat::Column::Type;
    // The keys must match the names in AttemptFields::header(). A name not found here is typed as
    // Text, so a column renamed there would lose its number or null type without any error.
    const QHash<QString, Type> types {
        {QStringLiteral("run"), Type::Number},
        {QStringLiteral("profile_number"), Type::Number},
        {QStringLiteral("profile"), Type::Optional},
        {QStringLiteral("fingerprint"), Type::Optional},
        {QStringLiteral("failure_kind"), Type::Optional},
        {QStringLiteral("failure"), Type::Optional},
    };
    QList<OutputFormat::Column> typed;
    // The order of the columns comes from header(), as a QHash keeps none.
    for (const QString &name : AttemptFields::header())
        typed.append({name, types.value(name, Type::Text)});
    return typed;
}
} // namespace

QString HistoryCommand::usage()
{
    return QStringLiteral("  tikvora-cli history [--dir FOLDER] [--address A] [--since YYYY-MM-DD]\n"
                          "                      [--format text|csv|json]\n"
                          "      The attempts of every send and connection test that the ledger\n"
                          "      Tikvora.db of FOLDER holds, newest first (of clock A only; from\n"
                          "      the day on, local time): time, run, kind, address, the row's\n"
                          "      address cell (row_address) and description as they were,\n"
                          "      profile, the SHA-256 of the bytes sent, result (delivered,\n"
                          "      failed, not-tried) and why. Printed as they are read, so any\n"
                          "      size of ledger takes little memory; in JSON the run and the\n"
                          "      profile number are numbers and a missing value is null.\n"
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
    // Without --since this stays an invalid QDateTime and is handed to the ledger that way.
    QDateTime since;
    if (parser.isSet(kSinceOption)) {
        // A day that does not exist, such as 2023-02-30, gives an invalid date and is refused like
        // a misspelt one.
        const QDate day = QDate::fromString(parser.value(kSinceOption), Qt::ISODate);
        if (!day.isValid())
            return CliExit::usageError(
                kName, QStringLiteral("--since must be YYYY-MM-DD, not %1").arg(parser.value(kSinceOption)));
        // startOfDay() gives the first moment of the day in local time, so attempts of that whole
        // day are included.
        since = day.startOfDay();
    }
    const auto folder = CliFolder::toRead(parser);
    if (!folder)
        return CliExit::unusable(kName, folder.error().message);

    const auto ledger = Ledger::openForReading(FolderFiles(*folder).ledger());
    // Two cases are told apart: an error means the ledger could not be read, while a result that
    // holds nothing is handled below as a ledger without attempts, printed as an empty table with
    // exit status 0.
    if (!ledger)
        return CliExit::unusable(kName, ledger.error().message);
    QTextStream out(stdout);
    OutputFormat::Table table(out, *format, columns());
    if (!*ledger) {
        table.begin();
        table.end();
        return CliExit::kSuccess;
    }
    const QString address = parser.value(kAddressOption);
    // One pass over the ledger with the same filter each time. Measuring and printing both use it,
    // so they cannot differ in address, day or the way a time is written.
    const auto pass = [&](auto &&use) {
        return (*ledger)->forEachAttempt(address, since, [&](const LedgerAttempt &attempt) {
            use(AttemptFields::of(attempt, ledgerTime(attempt.at, *format)));
            return true;
        });
    };
    // Both passes run inside a single readAtOnce() call, because the widths measured in the first
    // have to fit the rows printed in the second. Splitting them into two calls would let a send
    // that is running add attempts in between.
    const auto read = (*ledger)->readAtOnce([&]() -> Result<void> {
        if (table.needsMeasuring()) {
            // A failure while measuring returns before begin(), so no part of a table is printed.
            if (auto measured = pass([&](const QStringList &row) { table.measure(row); }); !measured)
                return measured;
        }
        table.begin();
        // A failure here comes after rows may have been printed. end() is then skipped, and the
        // exit status tells a script that the output is incomplete.
        if (auto printed = pass([&](const QStringList &row) { table.add(row); }); !printed)
            return printed;
        table.end();
        return {};
    });
    // The rows are flushed before an error is written, so on a terminal the message follows them.
    out.flush();
    if (!read)
        return CliExit::unusable(kName, read.error().message);
    return CliExit::kSuccess;
}
