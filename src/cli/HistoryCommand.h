#pragma once

#include <QString>

class QCommandLineParser;

// `tikvora-cli history [--dir FOLDER] [--address A] [--since YYYY-MM-DD]
// [--format text|csv|json]`: the attempts the ledger holds, newest first.
// Reads only, and takes no lock: it answers during a run.
class HistoryCommand
{
public:
    HistoryCommand() = delete;

    static constexpr const char *kName = "history";
    static constexpr int kMaxArguments = 0;

    static QString usage();
    static void setUp(QCommandLineParser &parser);

    // Exit 0 when the attempts are shown (none is no error), 2 for a wrong
    // command line or a ledger that cannot be read.
    static int run(const QCommandLineParser &parser);
};
