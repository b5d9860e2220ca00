#pragma once

#include <QString>

class QCommandLineParser;

// tikvora-cli backup FILE [--dir FOLDER] [--with-log]
//
// Writes FOLDER's set-up (device list, the ten profiles, settings file, text
// table; the log only with --with-log) to the zip archive FILE.
class BackupCommand
{
public:
    BackupCommand() = delete;

    static constexpr const char *kName = "backup";
    static constexpr int kMaxArguments = 1; // FILE

    static QString usage();
    // Adds the command's options to a parser that knows --help.
    static void setUp(QCommandLineParser &parser);

    // Exit status: 0 written, 1 a file of the set-up is missing, unusable or
    // too big, or FILE cannot be written (FILE is then unchanged), 2 a usage
    // error.
    static int run(const QCommandLineParser &parser);
};
