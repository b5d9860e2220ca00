#pragma once

#include "platform/FolderFiles.h"
#include "platform/Result.h"

#include <QString>

class QCommandLineParser;

// The program folder a command works on: --dir FOLDER, or the folder of
// tikvora-cli (the portable folder). A command that changes the folder's
// files opens it with ProgramFolder::open(), which holds the folder's lock
// for as long as the command keeps what it returns.
class CliFolder
{
public:
    CliFolder() = delete;

    // Adds --dir FOLDER to a command's parser.
    static void setUp(QCommandLineParser &parser);
    // Whether --dir was given.
    static bool isSet(const QCommandLineParser &parser);
    // The folder, absolute, so that messages name the files plainly.
    static QString from(const QCommandLineParser &parser);
    // Its files, with the portable program's names.
    static FolderFiles files(const QCommandLineParser &parser);
    // The folder of a command that only reads: it is neither made nor
    // filled, and one that is not there is an error (FolderNotUsable).
    static Result<QString> toRead(const QCommandLineParser &parser);
    // Whether the --dir FOLDER given, if any, is a folder: a mistyped folder
    // must be neither read as an empty set-up nor given files of its own.
    static Result<void> usable(const QCommandLineParser &parser);
};
