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
    // TransferLog::kFileName), the text table, which a restore writes, and
    // the journal of a restore (ReplacementJournal).
    static QStringList writtenFiles(const QString &settingsName, const QString &logName);

    // Every file of the folder that is the program's own: writtenFiles()
    // and the lock file.
    static QStringList ownFiles(const QString &settingsName, const QString &logName);
    // Refuses an output path (a backup archive, a CSV export) that is one
    // of the folder's own files: writing there would replace the program's
    // file with something else. Paths are compared as the system resolves
    // them: links followed, "." and ".." taken out, relative to the current
    // folder. The error names the path and says to choose another.
    static Result<void> refuseOwnFile(const QString &folder, const QString &outputPath,
                                      const QString &settingsName, const QString &logName);
    // The same for the command-line tool's file names.
    static Result<void> refuseOwnFile(const QString &folder, const QString &outputPath);

    // Takes the lock, finishes or undoes a restore that was cut short
    // (ReplacementJournal::recover; a journal that cannot be finished fails
    // the take under text-table entry RestoreFailed) and clears the
    // leftovers of writtenFiles(). When another
    // program holds the folder, the error is text-table entry FolderInUse
    // (when the table has it), ": " and the lock's own words, which name the
    // other program: one line, for an error box and a terminal alike. A
    // lock file that cannot be made or used leads with FolderCannotBeLocked
    // instead, never with the words of a folder in use.
    static Result<std::unique_ptr<FolderLock>> take(const QString &folder, const TextTable &texts,
                                                    const QString &settingsName, const QString &logName);
    // The same for the command-line tool's file names.
    static Result<std::unique_ptr<FolderLock>> take(const QString &folder, const TextTable &texts);
};
