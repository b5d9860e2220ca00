#include "cli/StatusCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "cli/LedgerText.h"
#include "cli/OutputFormat.h"
#include "devices/DeviceList.h"
#include "ledger/LedgerAttempt.h"
#include "transfer/ClockStates.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
const QString kMarkedOption = QStringLiteral("marked");

int failure(const QString &message)
{
    return CliExit::unusable(StatusCommand::kName, message);
}
} // namespace

QString StatusCommand::usage()
{
    return QStringLiteral("  tikvora-cli status [--dir FOLDER] [--marked] [--format text|csv|json]\n"
                          "      One line per clock of FOLDER's List.txt (every address of a range;\n"
                          "      --marked: of the marked rows only): its state from the ledger\n"
                          "      Tikvora.db and the profiles as they are now: up-to-date,\n"
                          "      out-of-date (its profile or the row's profile name changed since\n"
                          "      it was delivered), failed, not-tried (a stopped or closed run did\n"
                          "      not reach it) or never-sent; then its row, the row's profile, when\n"
                          "      it last took a profile and the result of its last send. CSV has\n"
                          "      the header address;row;state;profile;delivered_at;last_result.\n"
                          "      Reads only and takes no lock: it answers during a send. Exit\n"
                          "      status 0 when every clock shown is up-to-date, 1 otherwise, 2 for\n"
                          "      a usage error or a file that cannot be read.\n");
}

void StatusCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addOption({kMarkedOption, QStringLiteral("only the marked rows")});
    OutputFormat::setUp(parser);
}

int StatusCommand::run(const QCommandLineParser &parser)
{
    const auto format = OutputFormat::from(parser);
    if (!format)
        return CliExit::usageError(kName, format.error().message);
    const auto found = CliFolder::toRead(parser);
    if (!found)
        return failure(found.error().message);
    const QString &folder = *found;
    const FolderFiles files(folder);
    // Read as a send reads it: the profile names are the folder's own.
    const auto read =
        ProgramFolder::readTexts(files, ProgramFolder::Texts::MustRead, FolderTexts::delivered());
    if (!read)
        return failure(read.error().message);
    const TextTable &texts = *read;
    DeviceList list;
    if (auto loaded = list.loadExisting(files.list(), texts); !loaded)
        return failure(loaded.error().message);

    QList<DeviceRecord> records;
    QHash<quint64, int> rowOf;
    for (int row = 1; list.hasRecords() && row < list.rows(); ++row) {
        if (parser.isSet(kMarkedOption) && !list.isMarked(row))
            continue;
        records.append(list.record(row));
        rowOf.insert(list.rowId(row), row);
    }
    const auto states = ClockStates::read(records, texts, folder);
    if (!states)
        return failure(states.error().message);

    QHash<quint64, QString> profileOf;
    for (const DeviceRecord &record : std::as_const(records))
        profileOf.insert(record.id, record.profileName);
    QList<QStringList> rows;
    rows.reserve(states->size());
    bool allUpToDate = true;
    for (const AddressState &state : *states) {
        allUpToDate = allUpToDate && state.state == ClockState::UpToDate;
        const bool known = state.known.has_value();
        rows.append({state.address, QString::number(rowOf.value(state.rowId)), ClockStates::word(state.state),
                     profileOf.value(state.rowId),
                     known ? ledgerTime(state.known->deliveredAt, *format) : QString(),
                     known ? LedgerAttempt::resultWord(state.known->lastResult) : QString()});
    }
    QTextStream out(stdout);
    OutputFormat::write(out, *format, QString::fromLatin1(kHeader).split(u';'), rows);
    return allUpToDate ? CliExit::kSuccess : CliExit::kFailure;
}
