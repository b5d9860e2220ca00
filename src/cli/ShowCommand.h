#pragma once

#include "cli/ProfileChoice.h"

#include <QString>

class QCommandLineParser;

// `tikvora-cli show [--dir FOLDER] N` and `tikvora-cli show --file PATH`:
// prints a profile as a person reads it, as the profile editor reads the
// file (the 20 schedule rows, the three siren patterns, volume, brightness,
// time server, daylight saving and time zone) in the words the clock
// simulator uses for what a clock took, then one line per warning that
// ProfileCheck finds in the file.
class ShowCommand
{
public:
    ShowCommand() = delete;

    static constexpr const char *kName = "show";
    static constexpr int kMaxArguments = ProfileChoice::kMaxArguments;

    static QString usage();
    static void setUp(QCommandLineParser &parser);

    // Exit 0 when the profile is shown, warnings or not; 1 with one error
    // line on standard error when the file cannot be read; 2 with the usage
    // for a wrong command line.
    static int run(const QCommandLineParser &parser);
};
