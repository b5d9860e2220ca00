#pragma once

#include <QString>

class QCommandLineParser;

// `tikvora-cli init [--dir FOLDER]`: makes a program folder ready for the
// window and every command, as the window's first start does: the delivered
// text file, the ten profiles and an empty device list, each only where it
// is missing. A file that is there is never changed, so a folder of the
// original program keeps every byte. One line per file written, or one that
// says the folder was ready.
class InitCommand
{
public:
    InitCommand() = delete;

    static constexpr const char *kName = "init";
    static constexpr int kMaxArguments = 0;

    static QString usage();
    static void setUp(QCommandLineParser &parser);

    // Exit 0 when the folder is ready (whether or not anything was
    // written), 1 when a file could not be read or written, 2 for a usage
    // error or a folder that cannot be used.
    static int run(const QCommandLineParser &parser);
};
