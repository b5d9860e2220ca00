/*
 * Works out what a folder's plan does on the coming days, and installs, removes or reports the
 * timer that sends by it. run() checks the words and options, then hands over to one function per
 * action, whose result is the exit status. The wanted time is kept in two places, AutoSend in the
 * plan file and the installed timer. Install and remove take the folder's lock and change the plan
 * before the timer; status takes no lock, compares the two and warns when it sees them differ.
 * Each action loads the folder's texts before it reads the plan.
 */
#include "cli/PlanCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerAttempt.h"
#include "plan/PlanFile.h"
#include "plan/PlanTimer.h"
#include "plan/PlanWording.h"
#include "platform/FolderFiles.h"
#include "platform/IntegerText.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace {

const QString kWeeksOption = QStringLiteral("weeks");
const QString kDateOption = QStringLiteral("date");
const QString kAtOption = QStringLiteral("at");
constexpr int kDefaultWeeks = 6;
// Ten years of days is more than any plan looks ahead.
constexpr int kMaxWeeks = 522;

int usageError(const QString &reason)
{
    return CliExit::usageError(PlanCommand::kName, reason);
}

int failure(const QString &message)
{
    return CliExit::failure(PlanCommand::kName, message);
}

void print(const QString &line)
{
    // The temporary stream flushes when it is destroyed at the end of the statement, so lines come
    // out in the order of the calls and none waits in a buffer while a later step runs.
    QTextStream(stdout) << ConsoleText::escaped(line) << '\n';
}

// The width must be at least the text's size. showDays() ensures this by passing the widest size
// it has seen. "ab" at width 4 gets two spaces.
QString padded(const QString &text, qsizetype width)
{
    return text + QString(width - text.size(), u' ');
}

int showDays(const QString &folder, const QDate &first, int weeks)
{
    // The texts first, as every command reads them: they word the plan's errors too.
    const TextTable texts = FolderTexts::load(folder);
    const auto loaded = PlanFile::load(FolderFiles(folder).plan());
    if (!loaded)
        return failure(loaded.error().message);
    struct Row
    {
        QString day;
        QString kind;
        QString changes;
    };
    // The rows are collected before any is printed, since the padding of the first line depends on
    // the widest cell of all of them.
    QList<Row> rows;
    qsizetype dayWidth = 0;
    qsizetype kindWidth = 0;
    // Counts days from the first date, whatever weekday that is: 2 weeks from a Wednesday end on a
    // Tuesday.
    for (int i = 0; i < weeks * WeekPlan::kDaysInWeek; ++i) {
        const QDate date = first.addDays(i);
        const WeekPlan::DayRule rule = loaded->plan.dayRule(date);
        const QStringList changes = PlanWording::changes(rule, texts);
        // An ordinary weekday leaves the kind column blank, so that the special days stand out. A
        // day that changes nothing still gets a line, with the text for no change.
        Row row {date.toString(Qt::ISODate) + u' ' + PlanWording::weekdayName(rule.weekday, texts),
                 rule.kind == WeekPlan::DayKind::Weekday ? QString()
                                                         : PlanWording::dayName(loaded->plan, rule, texts),
                 changes.isEmpty() ? texts.entry(NoProfileChange) : changes.join(QStringLiteral(", "))};
        // Both widths must be taken before the row is moved into the list, which may leave its
        // strings empty.
        dayWidth = std::max(dayWidth, row.day.size());
        kindWidth = std::max(kindWidth, row.kind.size());
        rows.append(std::move(row));
    }
    for (const Row &row : rows)
        print(padded(row.day, dayWidth) + QStringLiteral("  ") + padded(row.kind, kindWidth) +
              QStringLiteral("  ") + row.changes);
    return CliExit::kSuccess;
}

// Keeps AutoSend in Plan.ini in step with the timer, so that the plan window
// shows what is installed. A missing file is written only to name a time.
Result<void> storeAutoSend(const QString &folder, std::optional<QTime> at)
{
    // Both callers hold the folder's lock here, so the load and the write below form one step for
    // others that take the lock.
    const QString path = FolderFiles(folder).plan();
    auto loaded = PlanFile::load(path);
    if (!loaded)
        return loaded.error();
    // Clearing a time in a plan that does not exist is already done. Going on would create a plan
    // file just because a timer was removed.
    if (!loaded->exists && !at)
        return {};
    // Only this field changes. The rest of the loaded plan goes back as it was read, in the
    // encoding the file had.
    loaded->plan.autoSend = at;
    return PlanFile::write(path, loaded->plan, loaded->encoding);
}

// The units are in place by now, whether or not the manager heard of it. An untold manager is
// therefore a printed note and not a failure, and the callers still exit with 0.
void printOutcome(const PlanTimer::Outcome &outcome, const QString &done)
{
    if (outcome.managerTold) {
        print(done);
        return;
    }
    print(Wording::format(
        TimerNotTold,
        {outcome.managerNote.isEmpty() ? Wording::text(TimerNoManagerRuns) : outcome.managerNote}));
}

// The newest send of the folder's ledger: when it ran and how it ended.
QString lastSendInLedger(const QString &folder)
{
    // Errors are returned as the text to show, not as a failure, so that a ledger that cannot be
    // read costs the status its last line of facts and nothing more.
    const auto ledger = Ledger::openForReading(FolderFiles(folder).ledger());
    if (!ledger)
        return ledger.error().message;
    // Two different checks: the result above says whether opening failed, this one whether there
    // is a ledger at all.
    if (!*ledger)
        return Wording::text(LedgerNoLedger);
    const auto attempts = (*ledger)->attempts();
    if (!attempts)
        return attempts.error().message;
    std::optional<qint64> run;
    QDateTime started;
    QDateTime ended;
    int delivered = 0;
    int failed = 0;
    int notTried = 0;
    // Newest first.
    for (const LedgerAttempt &attempt : *attempts) {
        if (attempt.kind != LedgerAttempt::Kind::Send)
            continue;
        // The first send met is the newest, so it fixes the run to report, and its time is the end
        // of that run.
        if (!run) {
            run = attempt.runId;
            started = attempt.runStarted;
            ended = attempt.at;
        }
        // Older runs are passed over. With run 7 delivered, run 7 failed and run 6 delivered, in
        // this order, the summary counts 1 delivered, 1 failed and 0 not tried.
        if (attempt.runId != *run)
            continue;
        switch (attempt.result) {
        case LedgerAttempt::Result::Delivered:
            ++delivered;
            break;
        case LedgerAttempt::Result::Failed:
            ++failed;
            break;
        case LedgerAttempt::Result::NotTried:
            ++notTried;
            break;
        }
    }
    if (!run)
        return Wording::text(LedgerNoSend);
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Times are converted to local time for display, whatever zone the ledger gives them in.
    return Wording::format(LedgerSendSummary,
                           {started.toLocalTime().toString(format), ended.toLocalTime().toString(format),
                            QString::number(delivered), QString::number(failed), QString::number(notTried)});
}

// The nightly send runs while the user's manager runs: without lingering,
// only while the user is logged in.
void warnUnlessLingering()
{
    if (PlanTimer::lingers())
        return;
    const QString user = PlanTimer::userName();
    print(Wording::format(LingeringOff, {user}));
    print(QStringLiteral("  ") + Wording::format(LingeringHow, {user}));
}

int installTimer(const QString &folder, const QCommandLineParser &parser)
{
    std::optional<QTime> at;
    // Checked before the lock is taken and before anything is written, so a mistyped time such as
    // 24:00 changes nothing.
    if (parser.isSet(kAtOption)) {
        at = QTime::fromString(parser.value(kAtOption), QStringLiteral("HH:mm"));
        if (!at->isValid())
            return usageError(QStringLiteral("--at takes a time HH:MM"));
    }
    // The result stays in a local until the function returns, so that the plan's read, its write
    // and the timer's install all happen under it. Using it as a temporary would end it at this
    // statement. The texts are an argument and so are loaded first.
    const auto lock = ProgramFolder::take(folder, FolderTexts::load(folder));
    if (!lock)
        return failure(lock.error().message);
    const auto loaded = PlanFile::load(FolderFiles(folder).plan());
    if (!loaded)
        return failure(loaded.error().message);
    // The option wins over the plan, and the plan over the default. Without --at, a plan with
    // AutoSend 22:30 installs 22:30, and installing again keeps an earlier choice.
    const QTime time = at.value_or(
        loaded->plan.autoSend.value_or(QTime(PlanTimer::kDefaultHour, PlanTimer::kDefaultMinute)));
    // The plan is saved first. If the install then fails, the plan names a time that has no timer,
    // which the status command reports.
    if (auto stored = storeAutoSend(folder, time); !stored)
        return failure(stored.error().message);
    const auto installed = PlanTimer::install(folder, QCoreApplication::applicationFilePath(), time);
    if (!installed)
        return failure(installed.error().message);
    print(Wording::format(
        TimerInstalled,
        {QDir::toNativeSeparators(PlanTimer::timerPath(folder)), time.toString(QStringLiteral("HH:mm"))}));
    printOutcome(*installed, Wording::text(TimerStarted));
    warnUnlessLingering();
    return CliExit::kSuccess;
}

int removeTimer(const QString &folder)
{
    const auto lock = ProgramFolder::take(folder, FolderTexts::load(folder));
    if (!lock)
        return failure(lock.error().message);
    // The same order as in installTimer(): the wish is cleared before the timer goes. If the
    // removal fails, the status command finds a timer that the plan does not ask for.
    if (auto stored = storeAutoSend(folder, std::nullopt); !stored)
        return failure(stored.error().message);
    const auto removed = PlanTimer::remove(folder);
    if (!removed)
        return failure(removed.error().message);
    print(Wording::format(TimerRemoved, {QDir::toNativeSeparators(folder)}));
    printOutcome(*removed, Wording::text(TimerUnitsReloaded));
    return CliExit::kSuccess;
}

// What the plan's AutoSend asks of the timer and what is installed can
// disagree (a kill between the plan's save and the timer's install, a plan
// edited by hand): says so, and how to make them agree.
void warnOfDisagreement(const QString &folder, const PlanTimer::Status &state)
{
    const auto plan = PlanFile::load(FolderFiles(folder).plan());
    // A plan that cannot be read is a warning here. It does not change the exit status, which
    // speaks of the timer alone.
    if (!plan) {
        print(Wording::text(ShowWarning) + u' ' + plan.error().message);
        return;
    }
    const std::optional<QTime> &wanted = plan->plan.autoSend;
    // Units that are installed but not enabled count as no timer, because nothing will start them
    // by the plan.
    const bool timer = state.installed && state.enabled;
    const QString hhmm = QStringLiteral("HH:mm");
    // At most one line is printed. A plan with 00:05 and no timer gives the first, a timer without
    // AutoSend the second, and 00:05 against 01:00 the third. When the timer's own time is
    // unknown, the times are not compared.
    if (wanted && !timer)
        print(Wording::format(TimerNotInstalled, {wanted->toString(hhmm)}));
    else if (!wanted && timer)
        print(Wording::format(TimerNotWanted, {state.at ? state.at->toString(hhmm) : QStringLiteral("?")}));
    else if (wanted && state.at && *wanted != *state.at)
        print(Wording::format(TimerTimesDiffer, {wanted->toString(hhmm), state.at->toString(hhmm)}));
}

int timerStatus(const QString &folder)
{
    // The folder's texts, installed as the wording of every line below.
    [[maybe_unused]] const TextTable texts = FolderTexts::load(folder);
    const PlanTimer::Status state = PlanTimer::status(folder);
    if (!state.installed) {
        print(Wording::format(TimerNone, {QDir::toNativeSeparators(folder)}));
        // Still worth comparing: the plan may name a time although no timer is installed.
        warnOfDisagreement(folder, state);
        return CliExit::kFailure;
    }
    print(Wording::format(TimerFile, {QDir::toNativeSeparators(PlanTimer::timerPath(folder))}));
    print(Wording::format(TimerDailyAt,
                          {state.at ? state.at->toString(QStringLiteral("HH:mm")) : QStringLiteral("?")}));
    // The text holds both words with a bar between them. Field 0 is taken when enabled, field 1
    // otherwise, so a translation has to keep that order.
    print(Wording::format(
        TimerEnabled, {Wording::text(YesNo).section(u'|', state.enabled ? 0 : 1, state.enabled ? 0 : 1)}));
    print(Wording::format(TimerRunning,
                          {state.active.isEmpty() ? Wording::text(TimerNoManager) : state.active}));
    // The manager's own answer is preferred. Without one, the next send is worked out from the
    // installed time and the clock, but only for an enabled timer; otherwise the line is left out.
    if (!state.nextElapse.isEmpty())
        print(Wording::format(TimerNextSend, {state.nextElapse}));
    else if (state.at && state.enabled)
        print(Wording::format(TimerNextSendByFile,
                              {PlanTimer::nextSend(*state.at, QDateTime::currentDateTime())
                                   .toString(QStringLiteral("yyyy-MM-dd HH:mm"))}));
    // No line when no last run is known. Single details that are missing show as "?".
    if (!state.lastTrigger.isEmpty()) {
        print(Wording::format(TimerLastRun,
                              {state.lastTrigger,
                               state.lastResult.isEmpty() ? QStringLiteral("?") : state.lastResult,
                               state.lastExitStatus.isEmpty() ? QStringLiteral("?") : state.lastExitStatus}));
    }
    // Asked of the ledger and not of the manager, so it is printed even when no manager answers.
    // The ledger's newest send need not be one that the timer started.
    print(Wording::format(TimerLedgerLastSend, {lastSendInLedger(folder)}));
    warnOfDisagreement(folder, state);
    warnUnlessLingering();
    return CliExit::kSuccess;
}

} // namespace

QString PlanCommand::usage()
{
    return QStringLiteral("  tikvora-cli plan show [--weeks N] [--date YYYY-MM-DD] [--dir FOLDER]\n"
                          "      Prints the days from the date (default: today) for N weeks (default\n"
                          "      6) by FOLDER's Plan.ini: each day's kind (a holiday's or period's\n"
                          "      name) and the profiles the day changes.\n"
                          "  tikvora-cli plan timer install [--at HH:MM] [--dir FOLDER]\n"
                          "  tikvora-cli plan timer remove|status [--dir FOLDER]\n"
                          "      The nightly `tikvora-cli send --plan --dir FOLDER` as a systemd user\n"
                          "      timer under $XDG_CONFIG_HOME/systemd/user (default ~/.config), at\n"
                          "      HH:MM (default: AutoSend of Plan.ini, else 00:05), which install keeps\n"
                          "      in Plan.ini and remove clears. FOLDER defaults to the program folder.\n"
                          "      status says when the next send is, when the timer last ran it and how\n"
                          "      it ended (from the user manager, when one answers), and the last send\n"
                          "      in the ledger. install and status warn when lingering is off: the\n"
                          "      timer then fires only while the user is logged in (loginctl\n"
                          "      enable-linger USER turns it on). Exit status 0 when done (status: a\n"
                          "      timer is installed), 1 when the plan or the units could not be read\n"
                          "      or written (status: no timer), 2 for a usage error.\n");
}

void PlanCommand::setUp(QCommandLineParser &parser)
{
    // All the actions share one parser, so it accepts each option with each action. run() has to
    // refuse the pairs that make no sense.
    CliFolder::setUp(parser);
    parser.addOption({kWeeksOption, QStringLiteral("how many weeks to show"), QStringLiteral("N")});
    parser.addOption({kDateOption, QStringLiteral("the first day to show"), QStringLiteral("YYYY-MM-DD")});
    parser.addOption({kAtOption, QStringLiteral("the nightly send's time"), QStringLiteral("HH:MM")});
    // This only describes the words for the help. The parser does not check them, so run() counts
    // and compares them itself.
    parser.addPositionalArgument(QStringLiteral("show|timer"), QStringLiteral("what to do"));
    parser.addPositionalArgument(QStringLiteral("install|remove|status"),
                                 QStringLiteral("the timer's action"));
}

int PlanCommand::run(const QCommandLineParser &parser)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return usageError(QStringLiteral("needs show or timer"));
    const QString folder = CliFolder::from(parser);
    // Comes before the action is looked at: with a bad folder and an unknown action, the folder is
    // reported.
    if (!QFileInfo(folder).isDir())
        return usageError(Wording::format(FolderNotUsable, {folder}));

    if (arguments.at(0) == QLatin1String("show")) {
        if (arguments.size() != 1 || parser.isSet(kAtOption))
            return usageError(QStringLiteral("show takes --weeks, --date and --dir"));
        int weeks = kDefaultWeeks;
        if (parser.isSet(kWeeksOption)) {
            const auto number =
                IntegerText::parse(parser.value(kWeeksOption), IntegerText::Mode::CommandLine);
            // The test for a missing number must stay first, since the other two read its value. 0
            // and 523 are both refused.
            if (!number || *number < 1 || *number > kMaxWeeks)
                return usageError(QStringLiteral("--weeks takes 1 to %1").arg(kMaxWeeks));
            weeks = *number;
        }
        QDate first = QDate::currentDate();
        if (parser.isSet(kDateOption)) {
            first = QDate::fromString(parser.value(kDateOption), QStringLiteral("yyyy-MM-dd"));
            if (!first.isValid())
                return usageError(QStringLiteral("--date takes a date YYYY-MM-DD"));
        }
        return showDays(folder, first, weeks);
    }
    if (arguments.at(0) != QLatin1String("timer"))
        return usageError(QStringLiteral("unknown action %1").arg(arguments.at(0)));
    // Refused rather than ignored, so that nobody believes a date had an effect on the timer.
    if (parser.isSet(kWeeksOption) || parser.isSet(kDateOption))
        return usageError(QStringLiteral("--weeks and --date are for show"));
    // Stays empty unless exactly one word follows "timer". Both "timer" and "timer install now"
    // thus match no action and reach the usage error at the end.
    const QString action = arguments.size() == 2 ? arguments.at(1) : QString();
    // Checked ahead of the actions, so that remove and status do no work when they are given a
    // time.
    if (action != QLatin1String("install") && parser.isSet(kAtOption))
        return usageError(QStringLiteral("--at is for timer install"));
    if (action == QLatin1String("install"))
        return installTimer(folder, parser);
    if (action == QLatin1String("remove"))
        return removeTimer(folder);
    if (action == QLatin1String("status"))
        return timerStatus(folder);
    return usageError(QStringLiteral("timer needs install, remove or status"));
}
