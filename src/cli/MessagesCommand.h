#pragma once

#include "cli/ProfileChoice.h"

#include <QString>

class QCommandLineParser;

// `tikvora-cli messages [--dir FOLDER] N` and `tikvora-cli messages --file
// PATH`: prints the three messages a clock would receive from a profile, one
// line each in sending order, as upper-case hexadecimal bytes.
class MessagesCommand
{
public:
    MessagesCommand() = delete;

    static constexpr const char *kName = "messages";
    static constexpr int kMaxArguments = ProfileChoice::kMaxArguments;

    // The command's synopsis and what it does, indented for a usage text.
    static QString usage();

    // Adds the command's options to a parser that knows --help.
    static void setUp(QCommandLineParser &parser);

    // Runs on the parsed command line. Exit 0 with the three lines; 1 with
    // one error line on standard error and nothing on standard output; 2 with
    // the usage for a wrong command line.
    static int run(const QCommandLineParser &parser);
};
