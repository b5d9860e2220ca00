#pragma once

#include <QString>

class QCommandLineParser;

// tikvora-cli restore FILE [--dir FOLDER]
//
// Replaces FOLDER's set-up with the backup archive FILE, after checking the
// whole archive and saving the current set-up to FOLDER/Backups.
class RestoreCommand
{
public:
    RestoreCommand() = delete;

    static constexpr const char *kName = "restore";
    static constexpr int kMaxArguments = 1; // FILE

    static QString usage();
    // Adds the command's options to a parser that knows --help.
    static void setUp(QCommandLineParser &parser);

    // Exit status: 0 restored, 1 the archive was refused (nothing changed) or
    // replacing failed (the replaced files were put back), 2 a usage error.
    static int run(const QCommandLineParser &parser);
};
