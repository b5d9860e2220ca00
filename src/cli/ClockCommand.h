#pragma once

#include <QString>

class QCommandLineParser;

// tikvora-cli clock [--listen ADDRESS:PORT] [--count N]
//
// A clock simulator: accepts connections (127.0.0.1:10001 unless told
// otherwise) and prints, as it decodes them, what a clock takes from each.
// It sends nothing back, takes any bytes, and stops after N connections or on
// Ctrl-C.
class ClockCommand
{
public:
    ClockCommand() = delete;

    static constexpr const char *kName = "clock";
    static constexpr const char *kDefaultListen = "127.0.0.1:10001";
    static constexpr int kMaxArguments = 0;

    static QString usage();
    // Adds the command's options to a parser that knows --help.
    static void setUp(QCommandLineParser &parser);
    // Exit status: 0 done, 1 cannot listen, 2 usage error.
    static int run(const QCommandLineParser &parser);
};
