#pragma once

#include <QString>

class QCommandLineParser;

// `tikvora-cli check [--dir FOLDER]`: looks at a whole program folder before
// a send: every file of its description (SetupFiles) that is there, read as
// a restore checks it, then the ten profiles (ProfileCheck) and the device
// list (DeviceListCheck); prints one line per finding, "<file>: <finding>",
// the finding naming the row or the file line. A file that cannot be read is
// a finding too, and so is a missing list or profile.
class CheckCommand
{
public:
    CheckCommand() = delete;

    static constexpr const char *kName = "check";
    static constexpr int kMaxArguments = 0;

    static QString usage();
    static void setUp(QCommandLineParser &parser);

    // Exit 0 when nothing was found, 1 when anything was, 2 with the usage
    // for a wrong command line.
    static int run(const QCommandLineParser &parser);
};
