#pragma once

#include "platform/Result.h"

#include <QString>

class CliOptions;

// The program folder a command works on, and the hold on it that keeps the
// program and other commands from changing its files meanwhile.
class CliFolder
{
public:
    CliFolder() = delete;

    // --dir FOLDER, or the folder of tikvora-cli (the portable folder).
    static QString from(const CliOptions &options);

    // Held for as long as the command changes the folder's files.
    class Lock
    {
    public:
        Lock() = default;
    };

    // Every command that writes the set-up takes the lock here, and only
    // here.
    // FOLDER LOCK: the program's folder lock is not in this tree yet; once
    // it is, take it here (and keep it in Lock) so that these commands
    // refuse a folder that the program or another command is using.
    static Result<Lock> lock(const QString &folder);
};
