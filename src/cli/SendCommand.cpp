#include "cli/SendCommand.h"

#include "cli/CliExit.h"
#include "cli/TransferCommand.h"
#include "devices/DeviceList.h"
#include "transfer/ClockStates.h"

#include <QCommandLineParser>

namespace {
const QString kFailedOption = QStringLiteral("failed");
const QString kNeededOption = QStringLiteral("needed");

bool notUpToDate(ClockState state)
{
    return state != ClockState::UpToDate;
}
} // namespace

QString SendCommand::usage()
{
    return QStringLiteral(
        "  tikvora-cli send [--dir FOLDER] [--port P] [--connections K] [--failed | --needed]\n"
        "      Sends every marked clock of FOLDER's List.txt its profile, as the\n"
        "      program's send does, printing each report as the log viewer shows\n"
        "      it; writes the log file and the status cells and saves List.txt.\n"
        "      FOLDER defaults to the program folder, P to the port of its\n"
        "      settings file, K (1 to 64, clocks served at once) to its\n"
        "      connections. --failed sends, of the marked rows, only the clocks\n"
        "      (inside a range, only the addresses) whose last send failed, that\n"
        "      a stopped or closed run did not reach, or that were never sent;\n"
        "      --needed every one that does not hold its profile as it is now\n"
        "      (see status). The ledger Tikvora.db records every attempt; the\n"
        "      marks stay as they are.\n"
        "      Ctrl-C or SIGTERM stops the run: no further clock is started, the\n"
        "      ones under way finish, and List.txt and the log are saved. On a\n"
        "      terminal, standard error counts the clocks done. Exit status 0\n"
        "      when every clock took its messages, 1 when one did not or the\n"
        "      run was stopped, 2 for a usage error, a file that cannot be read\n"
        "      or a folder that another program is using (nothing is then\n"
        "      changed).\n");
}

void SendCommand::setUp(QCommandLineParser &parser)
{
    TransferCommand::setUp(parser);
    parser.addOption(
        {kFailedOption, QStringLiteral("only the clocks not configured: failed, not tried, never sent")});
    parser.addOption({kNeededOption, QStringLiteral("only the clocks that are not up to date")});
}

int SendCommand::run(const QCommandLineParser &parser)
{
    bool (*wanted)(ClockState) = nullptr;
    if (parser.isSet(kFailedOption) && parser.isSet(kNeededOption))
        return CliExit::usageError(kName, usage(),
                                   QStringLiteral("--failed and --needed exclude each other"));
    if (parser.isSet(kFailedOption))
        wanted = &ClockStates::isUnconfigured;
    else if (parser.isSet(kNeededOption))
        wanted = &notUpToDate;
    return TransferCommand::run(
        parser,
        {kName, usage(), TransferKind::Send,
         [wanted](const DeviceList &list, const TextTable &texts,
                  const QString &folder) -> Result<TransferCommand::Chosen> {
             const QList<DeviceRecord> marked = list.markedSnapshot();
             if (!wanted)
                 return TransferCommand::Chosen {marked, {}};
             // Each clock's own state, not its row's status cell: a
             // range sends only its addresses that need it.
             const auto states = ClockStates::read(marked, texts, folder);
             if (!states)
                 return states.error();
             auto choice = ClockStates::choose(marked, *states, wanted);
             return TransferCommand::Chosen {std::move(choice.records), std::move(choice.addresses)};
         }});
}
