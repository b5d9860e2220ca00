#pragma once

#include "platform/Result.h"

#include <QString>

class QCommandLineParser;

// The profile file that a command reads, as `[--dir FOLDER] N` or `--file
// PATH` name it: ProfileN.txt (N = 1 … 10) in FOLDER, by default the program
// folder, or any file.
struct ProfileChoice
{
    // The profile number.
    static constexpr int kMaxArguments = 1;

    QString path;
    // Where the interface texts for its warnings are looked for first: the
    // folder the profile lies in.
    QString folder;

    // Adds --dir, --file and N to a command's parser.
    static void setUp(QCommandLineParser &parser);
    // A usage error names what is wrong with the command line.
    static Result<ProfileChoice> from(const QCommandLineParser &parser);
};
