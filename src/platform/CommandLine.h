#pragma once

#include "platform/Result.h"

#include <QStringList>

class QCommandLineParser;

// Both executables read their options with QCommandLineParser through here,
// so that a wrong command line is reported in the same words everywhere:
// "unexpected argument X", "X needs a value", "X given twice". Options are
// "--name VALUE" or "--name=VALUE"; a single dash starts a long name too
// ("-dir" is "--dir"), and "-h" is "--help".
class CommandLine
{
public:
    CommandLine() = delete;

    // Prepares a parser for parse(): the options are added by the caller.
    static void prepare(QCommandLineParser &parser);

    // Reads `arguments` (those after the program's or command's name) into
    // the prepared parser. Fails on an option the parser does not know, an
    // option without its value, a value option given more than once, and on
    // more than `maxPositional` plain arguments.
    static Result<void> parse(QCommandLineParser &parser, const QStringList &arguments,
                              int maxPositional = 0);
};
