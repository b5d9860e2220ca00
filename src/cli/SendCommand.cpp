#include "cli/SendCommand.h"

#include "cli/TransferCommand.h"
#include "devices/DeviceList.h"
#include "transfer/FailedClocks.h"

#include <QCommandLineParser>

namespace {
const QString kFailedOption = QStringLiteral("failed");
} // namespace

QString SendCommand::usage()
{
    return QStringLiteral("  tikvora-cli send [--dir FOLDER] [--port P] [--connections K] [--failed]\n"
                          "      Sends every marked clock of FOLDER's List.txt its profile, as the\n"
                          "      program's send does, printing each report as the log viewer shows\n"
                          "      it; writes the log file and the status cells and saves List.txt.\n"
                          "      FOLDER defaults to the program folder, P to the port of its\n"
                          "      settings file, K (1 to 64, clocks served at once) to its\n"
                          "      connections. --failed sends only the marked clocks whose status\n"
                          "      says their last transfer failed; the marks stay as they are.\n"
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
    parser.addOption({kFailedOption, QStringLiteral("only the clocks whose last transfer failed")});
}

int SendCommand::run(const QCommandLineParser &parser)
{
    const bool onlyFailed = parser.isSet(kFailedOption);
    return TransferCommand::run(
        parser, {kName, TransferKind::Send, [onlyFailed](const DeviceList &list, const TextTable &texts) {
                     return onlyFailed ? FailedClocks::markedWithFailedStatus(list, texts)
                                       : list.markedSnapshot();
                 }});
}
