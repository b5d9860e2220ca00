/*
 * Turns the options of the send command into a way of choosing clocks, and hands that choice to
 * TransferCommand, which calls it with the device list, the texts and the folder. run() first
 * refuses options that contradict each other, then takes one of two paths. With --plan it offers
 * the send to a program that already holds the folder, and goes on itself only when no answer
 * comes back. Without it, the choice starts from the marked rows, narrowed by --failed or
 * --needed. Both paths end in transfer(), and where a plan gives the profiles both pass through
 * plannedChoice().
 */
#include "cli/SendCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/TransferCommand.h"
#include "devices/DeviceList.h"
#include "plan/PlanFile.h"
#include "plan/PlanSend.h"
#include "platform/FolderChannel.h"
#include "platform/FolderFiles.h"
#include "platform/FolderLock.h"
#include "platform/ProgramClock.h"
#include "transfer/ClockStates.h"
#include "transfer/TransferLog.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <optional>

namespace {
const QString kFailedOption = QStringLiteral("failed");
const QString kNeededOption = QStringLiteral("needed");
const QString kPlanOption = QStringLiteral("plan");
const QString kDateOption = QStringLiteral("date");
const QString kMarkedOption = QStringLiteral("marked");
const QString kDryRunOption = QStringLiteral("dry-run");

// The run, or with --dry-run what it would do.
int transfer(const QCommandLineParser &parser, const TransferCommand::Command &command)
{
    // Both branches get the same command, so a dry run picks its clocks with the very function a
    // real send would use. A new way of choosing belongs in that function, not here, or the
    // preview and the run would drift apart.
    return parser.isSet(kDryRunOption) ? TransferCommand::preview(parser, command)
                                       : TransferCommand::run(parser, command);
}

int usageError(const QString &reason)
{
    return CliExit::usageError(SendCommand::kName, reason);
}

// Of the rows by the plan (each naming its day's profile), the clocks that
// `wanted` passes; by default those that do not already hold their day's
// profile as it is now: a clock that holds it is not contacted. Each row
// sent says which profile it gets and why, on standard output and in the
// log, before the run's own reports.
TransferCommand::Chosen plannedChoice(const PlanSend &send, const QList<AddressState> &states,
                                      bool (*wanted)(ClockState))
{
    // The states must have been read for send.records, because a clock is judged against the
    // profile its record names. The filter works on single addresses: a range row can stay in the
    // choice for one address while its others are left out.
    ClockStates::Choice choice = ClockStates::choose(send.records, states, wanted);

    QTextStream out(stdout);
    // The log gets its own wording of each reason, looked up by row id. The console line comes
    // from send.reasons instead.
    const QHash<quint64, QString> logged = send.logReasons();
    QStringList logNotes;
    for (const DeviceRecord &record : send.records) {
        // A row is announced only when it has a reason and at least an entry in the choice. A row
        // whose clocks were all filtered out is passed over silently, so the output lists what is
        // sent and not what the plan covers.
        const auto reason = send.reasons.constFind(record.id);
        if (reason == send.reasons.cend() || !choice.addresses.contains(record.id))
            continue;
        out << ConsoleText::escaped(*reason) << '\n';
        logNotes << logged.value(record.id);
    }
    // The stream buffers its text, so it is pushed out here, before control goes back to the run
    // and its reports.
    out.flush();
    // The reasons go into the log with the run's first rewrite.
    return TransferCommand::Chosen {std::move(choice.records), std::move(choice.addresses),
                                    std::move(logNotes)};
}

// Applies the plan to the list first and reads the clock states second. The order matters: the
// records in send name the profile of the day, and reading states for the rows' usual profiles
// would compare clocks with the wrong content. The filter is fixed to needsSending, which is why
// run() lets no other filter go with --plan.
Result<TransferCommand::Chosen> plannedChoice(const DeviceList &list, const TextTable &texts,
                                              const QString &folder, const WeekPlan &plan, const QDate &date,
                                              bool markedOnly)
{
    const PlanSend send = PlanSend::of(list, plan, date, texts, markedOnly);
    const auto states = ClockStates::readAsNamed(send.records, texts, folder);
    if (!states)
        return states.error();
    return plannedChoice(send, *states, &ClockStates::needsSending);
}

// The nightly send of a folder that the window holds: handed to the window,
// which sends by the plan itself (after a run under way) and answers when it
// is done. None when the folder is not held, or its holder takes no such
// request: the send then goes on, or is refused, as any other.
std::optional<int> handedToTheHolder(const QString &folder, const QDate &date)
{
    // Starts as Unusable so that only a refusal that take() itself reports as InUse counts as a
    // held folder.
    FolderLock::Refusal refusal = FolderLock::Refusal::Unusable;
    // The lock is only tried here: what take() returns is not stored, so this function keeps
    // nothing. The refusal is looked at only after a failed take, thanks to the short circuit. A
    // folder that is free, or refused for another reason, is left to the normal path.
    if (FolderLock::take(folder, &refusal) || refusal != FolderLock::Refusal::InUse)
        return std::nullopt;
    const auto answer = FolderChannel::askPlanSend(folder, date);
    if (!answer)
        return std::nullopt;
    // The answer is a status number, a space and a text. For example \"1 2 clocks failed\" prints
    // the text \"2 clocks failed\" and gives exit status 1.
    bool ok = false;
    const int status = answer->section(u' ', 0, 0).toInt(&ok);
    QTextStream(stdout) << "tikvora-cli " << QLatin1String(SendCommand::kName) << ": "
                        << ConsoleText::escaped(answer->section(u' ', 1)) << '\n';
    // toInt() returns 0 when the first word is no number, which would read as success. The ok flag
    // turns such an answer, or an empty one, into a failure.
    return ok ? status : CliExit::kFailure;
}

} // namespace

// The rules told here about which options go together are enforced in run(), so a change to one
// needs the same change in the other.
QString SendCommand::usage()
{
    return QStringLiteral(
        "  tikvora-cli send [--dir FOLDER] [--port P] [--connections K] [--failed | --needed]\n"
        "                   [--metrics-file FILE]\n"
        "  tikvora-cli send --plan [--date YYYY-MM-DD] [--marked] [--dir FOLDER] ...\n"
        "  tikvora-cli send --dry-run [--failed | --needed | --plan [--marked]] ...\n"
        "      Sends every marked clock of FOLDER's List.txt its profile, as the\n"
        "      program's send does, printing each report as the log viewer shows\n"
        "      it; writes the log file and the status cells and saves List.txt.\n"
        "      FOLDER defaults to the program folder, P to the port of its\n"
        "      settings file, K (1 to 64, clocks served at once) to its\n"
        "      connections. --failed sends, of the marked rows, only the clocks\n"
        "      (inside a range, only the addresses) whose last send failed, that\n"
        "      a stopped or closed run did not reach, or that were never sent;\n"
        "      --needed every one that does not hold the profile it should hold\n"
        "      today as it is now (see status). Where FOLDER has a Plan.ini,\n"
        "      both send each clock that profile: the one the plan gives its\n"
        "      row's usual profile today, each row's profile and why printed and\n"
        "      logged as with --plan. The ledger Tikvora.db records every\n"
        "      attempt; the marks stay as they are.\n"
        "      Ctrl-C, SIGTERM or SIGHUP (a closed terminal or ssh session) stops\n"
        "      the run: no further clock is started, the ones under way finish,\n"
        "      the rest are recorded as not tried, and List.txt and the log are\n"
        "      saved (under nohup a hang-up stays ignored). SIGQUIT ends the\n"
        "      program at once, as a kill does: the ledger keeps what it holds,\n"
        "      List.txt is not saved, and the log lines not yet in the log file\n"
        "      reach it at the next run. On a terminal, standard error counts the\n"
        "      clocks done. Exit status 0 when every clock took its messages, 1\n"
        "      when one did not or the run was stopped, 2 for a usage error, a\n"
        "      file that cannot be read or a folder that another program is using\n"
        "      (nothing is then changed). At the end, with --metrics-file FILE or\n"
        "      the key MetricsFile of section PC of the settings file, the\n"
        "      fleet's state goes to FILE as status --format prometheus prints it,\n"
        "      replaced in one step (for node_exporter's textfile collector).\n"
        "      --plan sends every row (only the marked ones with --marked) the\n"
        "      profile that FOLDER's Plan.ini gives its usual profile on the date\n"
        "      (default: today), printing and logging each clock's profile and\n"
        "      why; the rows' profiles and marks stay as they are. When the\n"
        "      window holds FOLDER, the send is handed to it over a local socket:\n"
        "      the window sends (after a run under way), and this command prints\n"
        "      its answer and exits 0 (1 when a clock failed).\n"
        "      --dry-run contacts no clock and changes no file: for each address\n"
        "      the send would take, the profile it would get and what it holds by\n"
        "      the ledger, in the words of FOLDER's text table (the English one\n"
        "      says \"held: nothing\", \"held: unknown content\" for a clock\n"
        "      delivered before the ledger kept what it delivered, or the\n"
        "      profile), then one line per change: schedule rows added, removed\n"
        "      or moved, siren patterns, volume, time server, daylight saving,\n"
        "      zone, brightness; at the end the number of clocks of each profile.\n");
}

void SendCommand::setUp(QCommandLineParser &parser)
{
    // The options shared with other transfers are added first; the ones below are read only in
    // this file. Qt warns about an option that was never added and treats it as unset, so each
    // name that run() asks for has to be registered here.
    TransferCommand::setUp(parser);
    parser.addOption(
        {kFailedOption, QStringLiteral("only the clocks not configured: failed, not tried, never sent")});
    parser.addOption({kNeededOption, QStringLiteral("only the clocks that are not up to date")});
    parser.addOption({kPlanOption, QStringLiteral("each row's profile of the day by the week plan")});
    // The third string makes this option take a value. The others added here are plain switches,
    // asked about with isSet().
    parser.addOption({kDateOption, QStringLiteral("the plan's day"), QStringLiteral("YYYY-MM-DD")});
    parser.addOption({kMarkedOption, QStringLiteral("with --plan: only the marked rows")});
    parser.addOption(
        {kDryRunOption, QStringLiteral("show what would be sent; contact no clock, change no file")});
}

int SendCommand::run(const QCommandLineParser &parser)
{
    // Null means no filter, so every marked row is sent whatever its clocks hold. The choice
    // further down tests for this before it reads any state.
    bool (*wanted)(ClockState) = nullptr;
    if (parser.isSet(kFailedOption) && parser.isSet(kNeededOption))
        return usageError(QStringLiteral("--failed and --needed exclude each other"));
    if (parser.isSet(kFailedOption))
        wanted = &ClockStates::isUnconfigured;
    else if (parser.isSet(kNeededOption))
        wanted = &ClockStates::needsSending;
    if (parser.isSet(kPlanOption)) {
        // The plan path has its own fixed filter, so a second one is refused instead of being
        // dropped without a word.
        if (wanted)
            return usageError(QStringLiteral("--failed and --needed do not go with --plan"));
        QDate date = ProgramClock::today();
        if (parser.isSet(kDateOption)) {
            // A text of the right shape that names no real day, such as a 30 February, also gives
            // an invalid date and is refused below.
            date = QDate::fromString(parser.value(kDateOption), QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid())
                return usageError(QStringLiteral("--date takes a date YYYY-MM-DD"));
        }
        const QString folder = CliFolder::from(parser);
        // A dry run contacts nobody, the window neither.
        if (const auto handed = parser.isSet(kDryRunOption) ? std::nullopt : handedToTheHolder(folder, date))
            return *handed;
        // Loaded only after the holder had its chance, since a send that was handed over needs no
        // plan in this process. A plan that cannot be loaded ends the command here, before any run
        // is started.
        const auto loaded = PlanFile::load(FolderFiles(folder).plan());
        if (!loaded)
            return CliExit::unusable(kName, loaded.error().message);
        const WeekPlan plan = loaded->plan;
        const bool markedOnly = parser.isSet(kMarkedOption);
        // The plan, the date and the mark setting are captured by copy, so the choice depends on
        // no local variable of run() when TransferCommand calls it.
        return transfer(
            parser,
            {kName, TransferKind::Send,
             [plan, date, markedOnly](const DeviceList &list, const TextTable &texts,
                                      const QString &folderPath) -> Result<TransferCommand::Chosen> {
                 return plannedChoice(list, texts, folderPath, plan, date, markedOnly);
             }});
    }
    // Reached only without --plan. Ignoring these two would send a different set of clocks than
    // the user asked for.
    if (parser.isSet(kDateOption) || parser.isSet(kMarkedOption))
        return usageError(QStringLiteral("--date and --marked are for --plan"));
    return transfer(
        parser,
        {kName, TransferKind::Send,
         [wanted](const DeviceList &list, const TextTable &texts,
                  const QString &folder) -> Result<TransferCommand::Chosen> {
             const QList<DeviceRecord> marked = list.markedSnapshot();
             // A plain send reads no clock states at all: the marked records go as they are, with
             // an empty address choice.
             if (!wanted)
                 return TransferCommand::Chosen {marked, {}};
             // What each clock should hold today: where the folder has a
             // plan, the rows go with their profiles of the day.
             const auto today = PlanSend::forDay(marked, texts, FolderFiles(folder), ProgramClock::today());
             // The result has two layers: an error when the day's profiles could not be worked
             // out, and inside it an empty value when there is no plan to apply. Only the first
             // ends the send; the second goes on to the rows' own profiles below.
             if (!today)
                 return today.error();
             if (*today) {
                 // States are read for the records as the plan changed them, not for the marked
                 // snapshot, so that a clock still holding yesterday's profile counts as out of
                 // date today.
                 const auto states = ClockStates::readAsNamed((*today)->records, texts, folder);
                 if (!states)
                     return states.error();
                 return plannedChoice(**today, *states, wanted);
             }
             // Each clock's own state, not its row's status cell: a
             // range sends only its addresses that need it.
             const auto states = ClockStates::readAsNamed(marked, texts, folder);
             if (!states)
                 return states.error();
             // Without a plan there are no reasons to tell, so the log notes of the choice stay
             // empty.
             auto choice = ClockStates::choose(marked, *states, wanted);
             return TransferCommand::Chosen {std::move(choice.records), std::move(choice.addresses)};
         }});
}
