#pragma once

#include "platform/FolderLock.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <memory>

class TextTable;

// The first step of everything that writes the program folder (the windows,
// `tikvora-cli send`, and any later command that changes the folder's files):
// the folder's lock, then the removal of the temporary files that writes cut
// short by a kill left beside the program's own files.
class ProgramFolder
{
public:
    ProgramFolder() = delete;

    // The files the program writes into its folder: the device list, the ten
    // profiles, the settings file and the log file (their names as given;
    // the command-line tool's are Settings::kFileName and
    // TransferLog::kFileName), and the text table, which a restore writes.
    static QStringList writtenFiles(const QString &settingsName, const QString &logName);

    // Takes the lock and clears the leftovers of writtenFiles(). When another
    // program holds the folder, the error is text-table entry FolderInUse
    // (when the table has it), ": " and the lock's own words, which name the
    // other program: one line, for an error box and a terminal alike.
    static Result<std::unique_ptr<FolderLock>> take(const QString &folder, const TextTable &texts,
                                                    const QString &settingsName, const QString &logName);
    // The same for the command-line tool's file names.
    static Result<std::unique_ptr<FolderLock>> take(const QString &folder, const TextTable &texts);
};
