#pragma once

#include <QString>

class QCommandLineParser;

// tikvora-cli list export FILE [--dir FOLDER] [--separator ;|,]
// tikvora-cli list import FILE [--dir FOLDER] [--append]
//
// The device list of FOLDER as a CSV file for spreadsheets, and back. An
// import checks every line first and changes nothing when any is wrong; a
// good file replaces the list, or is added below it with --append, and the
// list is saved.
class ListCommand
{
public:
    ListCommand() = delete;

    static constexpr const char *kName = "list";
    static constexpr int kMaxArguments = 2; // export or import, and FILE

    static QString usage();
    // Adds the command's options to a parser that knows --help.
    static void setUp(QCommandLineParser &parser);
    // Exit status: 0 done, 1 the list could not be read, exported, imported
    // or saved (nothing is then changed), 2 a usage error.
    static int run(const QCommandLineParser &parser);
};
