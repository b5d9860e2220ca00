/*
 * Works out the state of every chosen address and prints it as a table, as Prometheus metrics or
 * as one line for a monitoring plugin. run() reads the format first, because the format also
 * decides how each later error is reported. Then come the thresholds, the folder, its texts, the
 * list and the states, each step needing the ones before it. The two monitoring formats return
 * early; the rest share one table. refuseFolder() and refuseUsage() give the same style of answer
 * for refusals made outside run().
 */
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
#include "transfer/FleetMetrics.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
const QString kMarkedOption = QStringLiteral("marked");
const QString kWarningOption = QStringLiteral("warning");
const QString kCriticalOption = QStringLiteral("critical");
// The same list has to go to OutputFormat::setUp() and to every OutputFormat::from() in this file,
// so that the formats offered and the formats accepted agree.
const QList<OutputFormat::Kind> kMonitoringFormats {OutputFormat::Kind::Prometheus,
                                                    OutputFormat::Kind::Nagios};

// A monitoring plugin's exit status and the word its line starts with.
enum NagiosStatus
{
    // nagios() returns one of these unchanged as the exit status of the program, so the numbers
    // are fixed by what monitoring systems expect of a plugin.
    NagiosOk = 0,
    NagiosWarning = 1,
    NagiosCritical = 2,
    NagiosUnknown = 3,
};

const char *nagiosWord(NagiosStatus status)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // value added later. NagiosUnknown leaves the switch and shares the final return with any
    // value outside the enum.
    switch (status) {
    case NagiosOk:
        return "OK";
    case NagiosWarning:
        return "WARNING";
    case NagiosCritical:
        return "CRITICAL";
    case NagiosUnknown:
        break;
    }
    return "UNKNOWN";
}

// What a monitoring plugin says when it cannot tell: one line on standard
// output, exit 3.
int nagiosUnknown(const QString &why)
{
    QTextStream(stdout) << "TIKVORA UNKNOWN - " << ConsoleText::escaped(why) << '\n';
    return NagiosUnknown;
}

// The thresholds: a count of clocks not up to date above which the check
// warns or is critical; none when not given.
struct Thresholds
{
    // A missing warning threshold counts as 0 in nagios(), so a single clock behind is enough to
    // warn. A missing critical one means the check never becomes critical.
    std::optional<qint64> warning;
    std::optional<qint64> critical;
};

// The result has two layers: an error for a bad value, and inside it an empty value when the
// option was not given. So \"0\" gives 0, while \"-1\", \"ten\", an empty text or a number too
// large for 64 bits gives the error.
Result<std::optional<qint64>> threshold(const QCommandLineParser &parser, const QString &option)
{
    if (!parser.isSet(option))
        return std::optional<qint64>();
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value < 0)
        return Error {QStringLiteral("--%1 must be a number of clocks, 0 or more, not %2")
                          .arg(option, parser.value(option))};
    return std::optional<qint64>(value);
}

// One line: the status, what it is about, and the counts as performance
// data ('label'=value;warn;crit;min;max).
int nagios(const QList<AddressState> &states, const Thresholds &thresholds)
{
    QHash<ClockState, qint64> counts;
    for (const AddressState &state : states)
        ++counts[state.state];
    const qint64 total = states.size();
    // Counted as everything that is not up to date, not as a sum of the other states, so a state
    // added later is included by itself.
    const qint64 notUpToDate = total - counts.value(ClockState::UpToDate);
    NagiosStatus status = NagiosOk;
    // Critical is tested first, or a count above both thresholds would only warn. Both comparisons
    // are strict. With 3 of 10 clocks behind, --warning 3 is still OK, --warning 2 warns, and
    // --critical 2 is critical whatever the warning threshold says.
    if (thresholds.critical && notUpToDate > *thresholds.critical)
        status = NagiosCritical;
    else if (thresholds.warning.value_or(0) < notUpToDate)
        status = NagiosWarning;
    // A threshold that is not set becomes an empty field, which keeps the fields after it in their
    // places.
    const auto bound = [](const std::optional<qint64> &value) {
        return value ? QString::number(*value) : QString();
    };
    QStringList details;
    QStringList performance;
    // Leaves out UpToDate, since the sentence around these details is about the clocks that are
    // not.
    constexpr ClockState kShown[] = {ClockState::Failed, ClockState::NotTried, ClockState::NeverSent,
                                     ClockState::OutOfDate};
    for (const ClockState state : kShown)
        details << QStringLiteral("%1 %2").arg(counts.value(state)).arg(ClockStates::word(state));
    constexpr ClockState kAll[] = {ClockState::UpToDate, ClockState::OutOfDate, ClockState::Failed,
                                   ClockState::NotTried, ClockState::NeverSent};
    for (const ClockState state : kAll) {
        // The warning and critical fields stay empty because the thresholds apply to the total and
        // not to one state. Hyphens become underscores in the labels, so up-to-date is written as
        // up_to_date.
        performance << QStringLiteral("%1=%2;;;0;%3")
                           .arg(ClockStates::word(state).replace(u'-', u'_'))
                           .arg(counts.value(state))
                           .arg(total);
    }
    // Shows the warning threshold really applied, the default 0 included. With 3 of 10 clocks
    // behind and no options this gives not_up_to_date=3;0;;0;10.
    performance << QStringLiteral("not_up_to_date=%1;%2;%3;0;%4")
                       .arg(notUpToDate)
                       .arg(bound(thresholds.warning.value_or(0)), bound(thresholds.critical))
                       .arg(total);
    // The bar divides the text for people from the performance data. Those entries are separated
    // by spaces, so no label may contain one.
    QTextStream(stdout) << "TIKVORA " << nagiosWord(status) << " - " << notUpToDate << " of " << total
                        << " clocks not up to date (" << details.join(QStringLiteral(", ")) << ") | "
                        << performance.join(u' ') << '\n';
    return status;
}
} // namespace

QString StatusCommand::usage()
{
    return QStringLiteral(
        "  tikvora-cli status [--dir FOLDER] [--marked] [--format text|csv|json|prometheus]\n"
        "  tikvora-cli status [--dir FOLDER] [--marked] --format nagios [--warning N] [--critical N]\n"
        "      One line per clock of FOLDER's List.txt (every address of a range;\n"
        "      --marked: of the marked rows only): its state from the ledger\n"
        "      Tikvora.db, the profiles as they are now and the profile it should\n"
        "      hold today (its row's, or the one FOLDER's Plan.ini gives the row's\n"
        "      profile today): up-to-date (it holds exactly that), out-of-date\n"
        "      (it holds something else: its profile, the row's or the day's\n"
        "      changed since it was delivered), failed, not-tried (a stopped or\n"
        "      closed run did not reach it) or never-sent; then its row's number\n"
        "      in the list (row), the row's profile, when it last took a profile,\n"
        "      the result of its last send, the profile it should hold (expected)\n"
        "      and, with a plan, why (reason: the day and what it makes of the\n"
        "      row's profile).\n"
        "      CSV has the header\n"
        "      address;row;state;profile;delivered_at;last_result;expected;reason;\n"
        "      in JSON the row is a number and a missing time, result or reason is\n"
        "      null.\n"
        "      Reads only and takes no lock: it answers during a send. Exit\n"
        "      status 0 when every clock shown is up-to-date, 1 otherwise, 2 for\n"
        "      a usage error or a file that cannot be read.\n"
        "      --format prometheus: the number of clocks in each state and the\n"
        "      last run (start, end, kind, attempts, failures) in Prometheus'\n"
        "      text format; exit status 0 when it is printed. The key MetricsFile\n"
        "      of section PC of the settings file makes every send and\n"
        "      connection test write the same to that file when it ends.\n"
        "      --format nagios: one line as a monitoring plugin prints it, with\n"
        "      the counts as performance data; exit status 0 (OK), 1 (WARNING:\n"
        "      more clocks not up to date than --warning, default 0), 2\n"
        "      (CRITICAL: more than --critical) or 3 (UNKNOWN: the state cannot\n"
        "      be read, or the command line is wrong).\n");
}

void StatusCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addOption({kMarkedOption, QStringLiteral("only the marked rows")});
    OutputFormat::setUp(parser, kMonitoringFormats);
    parser.addOption(
        {kWarningOption, QStringLiteral("nagios: warn above N clocks not up to date"), QStringLiteral("N")});
    parser.addOption({kCriticalOption, QStringLiteral("nagios: critical above N clocks not up to date"),
                      QStringLiteral("N")});
}

int StatusCommand::refuseFolder(const QCommandLineParser &parser, const QString &why)
{
    // The format is read again here because this can be called without run(). If --format itself
    // is wrong there is no format to follow, and the refusal takes the ordinary form.
    const auto format = OutputFormat::from(parser, kMonitoringFormats);
    if (format && *format == OutputFormat::Kind::Nagios)
        return nagiosUnknown(why);
    return CliExit::unusable(kName, why);
}

int StatusCommand::refuseUsage(const QCommandLineParser &parser, const QString &why)
{
    const auto format = OutputFormat::from(parser, kMonitoringFormats);
    if (format && *format == OutputFormat::Kind::Nagios)
        return nagiosUnknown(why);
    return CliExit::usageError(kName, why);
}

int StatusCommand::run(const QCommandLineParser &parser)
{
    const auto format = OutputFormat::from(parser, kMonitoringFormats);
    // An invalid format leaves this false, so the complaint about the format is an ordinary usage
    // error with its own exit status.
    const bool isNagios = format && *format == OutputFormat::Kind::Nagios;
    // These two helpers differ only outside the plugin format, where a wrong command line and an
    // unusable file are reported differently. For a plugin both become UNKNOWN, and every early
    // return below has to go through one of them to keep that.
    const auto usageError = [&](const QString &why) {
        return isNagios ? nagiosUnknown(why) : CliExit::usageError(kName, why);
    };
    const auto failure = [&](const QString &why) {
        return isNagios ? nagiosUnknown(why) : CliExit::unusable(kName, why);
    };
    if (!format)
        return usageError(format.error().message);
    Thresholds thresholds;
    // Each option is paired with a pointer to the field it fills, so both go through the same
    // checks. An option given without the plugin format is refused, as it would have no effect
    // there.
    for (const auto &[option, value] : {std::pair {kWarningOption, &thresholds.warning},
                                        std::pair {kCriticalOption, &thresholds.critical}}) {
        if (parser.isSet(option) && !isNagios)
            return usageError(QStringLiteral("--%1 goes with --format nagios").arg(option));
        const auto given = threshold(parser, option);
        if (!given)
            return usageError(given.error().message);
        *value = *given;
    }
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
    // Row 0 is never taken as a record, and a list without records skips the loop. The index
    // doubles as the row number printed later: with --marked and marks on rows 2 and 5, the output
    // says 2 and 5, not 1 and 2.
    for (int row = 1; list.hasRecords() && row < list.rows(); ++row) {
        if (parser.isSet(kMarkedOption) && !list.isMarked(row))
            continue;
        records.append(list.record(row));
        // States come back one per address and carry only the id of their row, so this map leads
        // back to the row number. Several addresses of a range share one entry.
        rowOf.insert(list.rowId(row), row);
    }
    // No plan is applied in this function. Each state brings along the profile expected now and
    // the reason for it.
    const auto states = ClockStates::read(records, texts, folder);
    if (!states)
        return failure(states.error().message);
    QTextStream out(stdout);
    // The monitoring formats report on the clocks as a whole and return from here. The table
    // formats leave the switch and go on below.
    switch (*format) {
    case OutputFormat::Kind::Nagios:
        return nagios(*states, thresholds);
    case OutputFormat::Kind::Prometheus: {
        // Only this format needs the last run, so the other formats do not depend on that read.
        // The exit status tells that the metrics were printed, not that the clocks are up to date.
        const auto lastRun = FleetMetrics::lastRun(files.ledger());
        if (!lastRun)
            return failure(lastRun.error().message);
        out << FleetMetrics::exposition(*states, *lastRun);
        return CliExit::kSuccess;
    }
    default:
        break;
    }

    QHash<quint64, QString> profileOf;
    for (const DeviceRecord &record : std::as_const(records))
        profileOf.insert(record.id, record.profileName);
    QList<QStringList> rows;
    rows.reserve(states->size());
    // Stays true when no address is shown, so an empty list or --marked without marks ends in
    // success.
    bool allUpToDate = true;
    for (const AddressState &state : *states) {
        allUpToDate = allUpToDate && state.state == ClockState::UpToDate;
        // Without a ledger entry for the address, the time and the result stay null strings. Both
        // belong to columns declared Optional.
        const bool known = state.known.has_value();
        // The values must stand in the order of the columns declared below, as the two are matched
        // by position only. A profileNumberNow of 0 stands for no number, and the expected profile
        // is then the row's own.
        rows.append({state.address, QString::number(rowOf.value(state.rowId)), ClockStates::word(state.state),
                     profileOf.value(state.rowId),
                     known ? ledgerTime(state.known->deliveredAt, *format) : QString(),
                     known ? LedgerAttempt::resultWord(state.known->lastResult) : QString(),
                     state.profileNumberNow != 0 ? texts.profileName(state.profileNumberNow)
                                                 : profileOf.value(state.rowId),
                     state.reason});
    }
    using Type = OutputFormat::Column::Type;
    const QList<OutputFormat::Column> columns {{QStringLiteral("address")},
                                               {QStringLiteral("row"), Type::Number},
                                               {QStringLiteral("state")},
                                               {QStringLiteral("profile")},
                                               {QStringLiteral("delivered_at"), Type::Optional},
                                               {QStringLiteral("last_result"), Type::Optional},
                                               {QStringLiteral("expected")},
                                               {QStringLiteral("reason"), Type::Optional}};
    OutputFormat::write(out, *format, columns, rows);
    // One address in any other state is enough for the failure status, even though the whole table
    // was printed.
    return allUpToDate ? CliExit::kSuccess : CliExit::kFailure;
}
