#pragma once

#include "platform/FolderLock.h"
#include "platform/Result.h"

#include <QString>

#include <memory>
#include <utility>

class QCommandLineParser;
class TextTable;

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
    // Whether the --dir FOLDER given, if any, is a folder: a mistyped folder
    // must be neither read as an empty set-up nor given files of its own.
    static Result<void> usable(const QCommandLineParser &parser);

    // Held for as long as the command changes the folder's files.
    class Lock
    {
    public:
        Lock() = default;
        explicit Lock(std::unique_ptr<FolderLock> held) : m_held(std::move(held)) { }

    private:
        std::unique_ptr<FolderLock> m_held;
    };

    // Every command that changes the folder's files (send, probe, list
    // import and export, backup, restore) takes the folder's lock here: a
    // folder that the program or another command is using is refused, with
    // a message that names that program (after text-table entry FolderInUse from
    // `texts`, or from the folder's own text file when none are given).
    // Leftovers of cut-short writes are removed once the lock is held.
    static Result<Lock> lock(const QString &folder);
    static Result<Lock> lock(const QString &folder, const TextTable &texts);
};
