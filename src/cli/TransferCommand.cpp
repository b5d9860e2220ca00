/*
 * Runs a transfer to clocks for the commands that share it, and can print beforehand what one
 * would change. run() settles the options and the pause variable first, then opens the folder,
 * lets the command's choose callback pick the rows, hands them in a TransferOrder to a TransferRun
 * and saves the list after it. preview() uses the same callback but reads texts and list itself
 * and ends in printed lines. A problem found on the way returns at once as an exit status.
 */
#include "cli/TransferCommand.h"

#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleReporter.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "platform/IntegerText.h"
#include "platform/TerminationSignals.h"
#include "platform/Wording.h"
#include "settings/Settings.h"
#include "texts/TextEntry.h"
#include "texts/TextTable.h"
#include "transfer/FleetMetrics.h"
#include "transfer/ProgramFolder.h"
#include "transfer/SendPreview.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferRun.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <unistd.h>

namespace {

const QString kPortOption = QStringLiteral("port");
const QString kConnectionsOption = QStringLiteral("connections");
const QString kMetricsFileOption = QStringLiteral("metrics-file");

// Marks a failure met before there is anything to run or print; run() uses CliExit::failure()
// instead once clocks may have been contacted.
int unreadable(const char *name, const QString &message)
{
    return CliExit::unusable(name, message);
}

} // namespace

// An empty text keeps the default pauses. Otherwise there must be exactly two parts: "50,200"
// gives messagePauseMs 50 and passPauseMs 200, while "50" and "50,200,1" give nullopt, as does a
// part that is no number.
std::optional<TransferTiming> TransferCommand::timingFrom(const QByteArray &variable)
{
    TransferTiming timing;
    if (variable.isEmpty())
        return timing;
    const QList<QByteArray> parts = variable.split(',');
    if (parts.size() != 2)
        return std::nullopt;
    const auto pause = [&](int part) {
        return IntegerText::parse(QString::fromLatin1(parts.at(part).trimmed()),
                                  IntegerText::Mode::CommandLine);
    };
    const auto messagePause = pause(0);
    const auto passPause = pause(1);
    if (!messagePause || !passPause)
        return std::nullopt;
    timing.messagePauseMs = *messagePause;
    timing.passPauseMs = *passPause;
    return timing;
}

// run() needs a parser that went through here: QCommandLineParser warns about an option it was
// never given and reports it as not set.
void TransferCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addOption({kPortOption, QStringLiteral("the clocks' port"), QStringLiteral("P")});
    parser.addOption({kConnectionsOption, QStringLiteral("clocks served at once"), QStringLiteral("K")});
    parser.addOption({kMetricsFileOption, QStringLiteral("write the fleet's metrics to FILE at the end"),
                      QStringLiteral("FILE")});
}

int TransferCommand::run(const QCommandLineParser &parser, const Command &command)
{
    const auto usageError = [&command](const QString &reason) {
        return CliExit::usageError(command.name, reason);
    };
    std::optional<qint32> port;
    if (parser.isSet(kPortOption)) {
        const auto value = IntegerText::parse(parser.value(kPortOption));
        if (!value)
            return usageError(value.error().message);
        // The system would pick a port of its own: no clock's.
        if (Settings::wirePort(*value) == 0)
            return usageError(
                QStringLiteral("--port %1 is port 0, no clock's").arg(parser.value(kPortOption)));
        port = *value;
    }
    std::optional<qint32> connections;
    if (parser.isSet(kConnectionsOption)) {
        const QString typed = parser.value(kConnectionsOption);
        const auto value = IntegerText::parse(typed);
        if (!value)
            return usageError(value.error().message);
        if (!Settings::validConnections(*value))
            return usageError(QStringLiteral("--connections must be %1 to %2, not %3")
                                  .arg(Settings::kMinConnections)
                                  .arg(Settings::kMaxConnections)
                                  .arg(typed));
        connections = *value;
    }
    const auto timing = timingFrom(qgetenv(kPausesVariable));
    if (!timing)
        return usageError(
            QStringLiteral("%1 must be MESSAGE,PASS in milliseconds").arg(QLatin1String(kPausesVariable)));

    const FolderFiles files = CliFolder::files(parser);
    // Everything is read before any clock is contacted or anything written.
    // Without a list there is no clock to contact, and a new one would be
    // written into a folder that may be the wrong one.
    DeviceList list;
    const auto opened = ProgramFolder::open(
        files,
        {ProgramFolder::Texts::MustRead, true, ProgramFolder::List::Existing, FolderTexts::delivered()},
        &list);
    if (!opened)
        return unreadable(command.name, opened.error().message);
    // Refers into opened, which must therefore stay alive until the run is over.
    const TextTable &texts = opened->texts;
    // The option wins over the settings. Its port 0 was refused above, so the test below is there
    // for the settings' port, and its message names their file.
    const qint32 setting = port.value_or(opened->settings.port);
    // Port 0 lets the system choose a port: no clock's.
    if (Settings::wirePort(setting) == 0)
        return unreadable(command.name, texts.entry(NoClockPort) + QStringLiteral(": ") + files.settings());
    auto chosen = command.choose(list, texts, files.folder());
    if (!chosen)
        return unreadable(command.name, chosen.error().message);
    const QList<DeviceRecord> records = std::move(chosen->records);
    const AddressesByRow addresses = std::move(chosen->addresses);
    const int atOnce = connections.value_or(opened->settings.connections);

    // Declared outside the block to outlast it; the block's end destroys the signal handling, the
    // run and the reporter before the list is saved.
    TransferSummary summary;
    {
        ConsoleReporter reporter(list, ::isatty(STDERR_FILENO) == 1);
        TransferOrder order {records, texts, files.folder(), files.log(), atOnce, command.kind};
        order.ledgerPath = files.ledger();
        order.historyDays = opened->settings.historyDays;
        order.addresses = addresses;
        order.logNotes = chosen->logNotes;
        // A relative name is taken from the folder, not the working directory: "fleet.txt" with
        // the folder /srv/clocks becomes /srv/clocks/fleet.txt. An absolute one stays as it is.
        order.metricsPath = parser.isSet(kMetricsFileOption)
            ? QDir(files.folder()).absoluteFilePath(parser.value(kMetricsFileOption))
            : FleetMetrics::fileFromSettings(files.settings(), files.folder());
        // Takes in the list's records beyond the chosen rows, and is left empty when there is no
        // metrics path.
        if (!order.metricsPath.isEmpty())
            order.fleet = list.allRecords();
        TransferRun run(std::move(order), reporter);
        run.setTiming(*timing);
        run.setPortSource([setting] { return Settings::wirePort(setting); });
        // A signal stops the run as the progress view's button does; the
        // list and the log are saved all the same.
        TerminationSignals termination;
        // Connected before run.run(), which returns when the run is over, too late for a stop.
        QObject::connect(&termination, &TerminationSignals::received, &run, &TransferRun::stop);
        summary = run.run();
    }

    if (auto saved = list.save(files.list()); !saved)
        return CliExit::failure(command.name, saved.error().message);
    // A stopped run fails even with no failures: 5 of 20 clocks done before Ctrl-C still gives
    // kFailure.
    return summary.failures == 0 && !summary.stopped ? CliExit::kSuccess : CliExit::kFailure;
}

int TransferCommand::preview(const QCommandLineParser &parser, const Command &command)
{
    const auto found = CliFolder::toRead(parser);
    if (!found)
        return unreadable(command.name, found.error().message);
    const FolderFiles files(*found);
    const auto read =
        ProgramFolder::readTexts(files, ProgramFolder::Texts::MustRead, FolderTexts::delivered());
    if (!read)
        return unreadable(command.name, read.error().message);
    const TextTable &texts = *read;
    DeviceList list;
    if (auto loaded = list.loadExisting(files.list(), texts); !loaded)
        return unreadable(command.name, loaded.error().message);
    const auto chosen = command.choose(list, texts, files.folder());
    if (!chosen)
        return unreadable(command.name, chosen.error().message);
    // Worked out in full before the first line is printed, so an error leaves no half list behind.
    const auto preview = SendPreview::of(chosen->records, chosen->addresses, texts, files.folder());
    if (!preview)
        return unreadable(command.name, preview.error().message);

    QTextStream out(stdout);
    // QHash keeps no order, so this list remembers the profiles as first met: clocks with A, B, A
    // print A with 2, then B with 1.
    QStringList profileOrder;
    QHash<QString, int> counts;
    const int column = SendPreview::changeColumn(texts);
    for (const SendPreview::Clock &clock : preview->clocks) {
        const QString held = SendPreview::heldText(clock, texts);
        out << ConsoleText::escaped(
                   clock.address + QStringLiteral("  ") + clock.profileName + QStringLiteral("  ") +
                   (clock.problem.isEmpty() ? Wording::fill(texts.entry(PreviewHeldLine), {held}) : held))
            << '\n';
        for (const QString &change : clock.changes)
            out << QStringLiteral("    ")
                << ConsoleText::escaped(SendPreview::changeText(change, texts, column)) << '\n';
        // Clocks with a problem are listed but not counted.
        if (!clock.problem.isEmpty())
            continue;
        // Must come before the increment, as operator[] inserts a missing key with 0 and
        // contains() would then be true.
        if (!counts.contains(clock.profileName))
            profileOrder << clock.profileName;
        ++counts[clock.profileName];
    }
    for (const QString &profile : std::as_const(profileOrder))
        out << ConsoleText::escaped(Wording::fill(texts.entry(PreviewProfileCount),
                                                  {profile, QString::number(counts.value(profile))}))
            << '\n';
    // True for an empty choice and also when each clock listed had a problem; the status stays
    // kSuccess either way.
    if (profileOrder.isEmpty())
        out << ConsoleText::escaped(texts.entry(PreviewNothingToSend)) << '\n';
    return CliExit::kSuccess;
}
