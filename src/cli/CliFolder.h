#pragma once

#include "platform/Result.h"

#include <QString>

class QCommandLineParser;

// The program folder a command works on (--dir FOLDER), and the hold on it
// that keeps the program and other commands from changing its files
// meanwhile.
class CliFolder
{
public:
    CliFolder() = delete;

    // Adds --dir FOLDER to a command's parser.
    static void setUp(QCommandLineParser &parser);
    // --dir FOLDER, or the folder of tikvora-cli (the portable folder);
    // absolute, so that messages name the files plainly.
    static QString from(const QCommandLineParser &parser);

    // Held for as long as the command changes the folder's files.
    class Lock
    {
    public:
        Lock() = default;
    };

    // The commands that change the set-up (list import and export, backup,
    // restore) take the folder's lock here, and only here.
    // FOLDER LOCK: the program's folder lock is not in this tree yet; once
    // it is, take it here (and keep it in Lock) so that these commands
    // refuse a folder that the program or another command is using.
    static Result<Lock> lock(const QString &folder);
};
