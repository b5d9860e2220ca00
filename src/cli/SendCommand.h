#pragma once

#include <QString>

class QCommandLineParser;

// tikvora-cli send [--dir FOLDER] [--port P] [--connections K] [--failed]
//
// The program's send, without windows: every marked clock of FOLDER's device
// list gets its profile, on the port of FOLDER's settings file unless --port
// names one, K clocks at once (the settings file's number unless given).
// --failed sends only the marked clocks whose status is a failure. Each
// report goes to standard output as the log viewer shows it; the log file
// and the status cells are written as by the program, and List.txt is saved
// when the run ends, also when a signal stopped it. TransferCommand holds
// what this shares with probe (and the pauses for tests).
class SendCommand
{
public:
    SendCommand() = delete;

    static constexpr const char *kName = "send";

    static constexpr int kMaxArguments = 0;

    static QString usage();
    // Adds the command's options to a parser that knows --help.
    static void setUp(QCommandLineParser &parser);
    // Exit status: 0 every attempted clock took its messages, 1 one did not,
    // the run was stopped or the list could not be saved, 2 a usage error, a
    // file that cannot be read or a folder that another program holds
    // (nothing is then changed).
    static int run(const QCommandLineParser &parser);
};
