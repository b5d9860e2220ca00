#pragma once

#include <QString>

class QCommandLineParser;

// `tikvora-cli status [--dir FOLDER] [--marked] [--format
// text|csv|json|prometheus|nagios]`: every address of every row of FOLDER's
// List.txt (of the marked rows with --marked), one line each, with its state
// worked out from the ledger and the profiles as they are now; or, for
// monitoring, the counts of each state in Prometheus' text format or as a
// monitoring plugin's line. Reads only, and takes no lock: it answers
// during a run.
class StatusCommand
{
public:
    StatusCommand() = delete;

    static constexpr const char *kName = "status";
    static constexpr int kMaxArguments = 0;

    static QString usage();
    static void setUp(QCommandLineParser &parser);

    // Exit 0 when every address shown is up to date, 1 otherwise, 2 for a
    // wrong command line or a file that cannot be read; prometheus: 0 when
    // printed; nagios: 0, 1, 2 or 3 as a monitoring plugin's.
    static int run(const QCommandLineParser &parser);

    // A folder that cannot be used: as every command refuses it, or, for
    // --format nagios, a plugin's UNKNOWN (exit 3).
    static int refuseFolder(const QCommandLineParser &parser, const QString &why);
    // A command line it cannot parse: with --format nagios, UNKNOWN (exit 3)
    // as a monitoring plugin answers; else a usage error.
    static int refuseUsage(const QCommandLineParser &parser, const QString &why);
};
