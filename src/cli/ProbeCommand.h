#pragma once

#include <QString>

class QCommandLineParser;

// tikvora-cli probe [--dir FOLDER] [--port P] [--connections K]
//
// The program's connection test, without windows: every marked clock of
// FOLDER's device list (ranges walked as for a send) is connected to and the
// connection closed at once, nothing sent, K clocks at once. Each report goes
// to standard output as the log viewer shows it; the log file and the
// status cells are written as by the program, and List.txt is saved when the
// run ends. No profile file is read.
class ProbeCommand
{
public:
    ProbeCommand() = delete;

    static constexpr const char *kName = "probe";
    static constexpr int kMaxArguments = 0;

    static QString usage();
    // Adds the command's options to a parser that knows --help.
    static void setUp(QCommandLineParser &parser);
    // Exit status: 0 every attempted clock answered, 1 one did not, the run
    // was stopped or the list could not be saved, 2 a usage error, a file
    // that cannot be read or a folder that another program holds.
    static int run(const QCommandLineParser &parser);
};
