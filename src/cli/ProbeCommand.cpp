/*
 * Runs a probe as a transfer of kind Probe: the options, the run and the exit status come from
 * TransferCommand, while this class adds the usage text, the name and the choice of clocks.
 */
#include "cli/ProbeCommand.h"

#include "cli/TransferCommand.h"
#include "devices/DeviceList.h"

QString ProbeCommand::usage()
{
    return QStringLiteral(
        "  tikvora-cli probe [--dir FOLDER] [--port P] [--connections K] [--metrics-file FILE]\n"
        "      Tests the connection to every marked clock of FOLDER's List.txt,\n"
        "      as the program's connection test does: connects on the port and\n"
        "      closes again at once, sending nothing and reading no profile.\n"
        "      Prints each report as the log viewer shows it; writes the log\n"
        "      file and the status cells and saves List.txt. FOLDER, P and K\n"
        "      default as for send; Ctrl-C, SIGTERM, SIGHUP and SIGQUIT act as\n"
        "      they do on a send, and so does --metrics-file. Exit status 0\n"
        "      when every clock answered, 1 when one did not or the run was\n"
        "      stopped, 2 for a usage error, a file that cannot be read or a\n"
        "      folder that another program is using.\n");
}

void ProbeCommand::setUp(QCommandLineParser &parser)
{
    // run hands this same parser to TransferCommand::run, so the options declared have to be the
    // ones read there.
    TransferCommand::setUp(parser);
}

int ProbeCommand::run(const QCommandLineParser &parser)
{
    return TransferCommand::run(
        parser,
        {kName, TransferKind::Probe, [](const DeviceList &list, const TextTable &, const QString &) {
             // The text table and the string go unused, because the marks in the list alone decide
             // the choice.
             return Result<TransferCommand::Chosen>(TransferCommand::Chosen {list.markedSnapshot(), {}});
         }});
}
