/*
 * Runs the console backup: it takes one positional argument and a folder, has the set-up written
 * to the archive, and turns the outcome into an exit status. Each step returns at its first error,
 * so the archive is written only after the arguments, the folder and the output path have passed.
 * setUp must have prepared the parser before run reads it.
 */
#include "cli/BackupCommand.h"

#include "backup/SetupBackup.h"
#include "backup/SetupFiles.h"
#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// Shared by setUp and run: isSet on a name that was not registered warns and returns false, which
// would leave the log out.
const QString kWithLogOption = QStringLiteral("with-log");

int usageError(const QString &reason)
{
    return CliExit::usageError(BackupCommand::kName, reason);
}

int failure(const QString &message)
{
    return CliExit::failure(BackupCommand::kName, message);
}

} // namespace

QString BackupCommand::usage()
{
    return QStringLiteral("  tikvora-cli backup FILE [--dir FOLDER] [--with-log]\n"
                          "      Writes FOLDER's set-up to the zip archive FILE: List.txt, the ten\n"
                          "      profiles, the text table, the settings file, the week plan, a\n"
                          "      snapshot of the ledger Tikvora.db, and the log with --with-log.\n"
                          "      FOLDER defaults to the program folder. Exit status 0\n"
                          "      when written, 1 when a file is missing, cannot be used or is too\n"
                          "      big, or FILE cannot be written, 2 for a usage error.\n");
}

void BackupCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addOption({kWithLogOption, QStringLiteral("put the log in the archive too")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the zip archive to write"));
}

int BackupCommand::run(const QCommandLineParser &parser)
{
    // Rejects a missing FILE and extra ones alike (two names give 2, not 1), so first() below has
    // an element.
    if (parser.positionalArguments().size() != kMaxArguments)
        return usageError(QStringLiteral("needs the FILE to write"));
    const QString file = parser.positionalArguments().first();
    const FolderFiles folderFiles = CliFolder::files(parser);

    const auto opened = ProgramFolder::open(
        folderFiles,
        {ProgramFolder::Texts::IfReadable, false, ProgramFolder::List::None, FolderTexts::delivered()});
    if (!opened)
        return CliExit::unusable(kName, opened.error().message);
    // Must precede the write, so that a refused FILE stays as it is.
    if (auto own = folderFiles.refuseAsOutput(file); !own)
        return failure(own.error().message);
    if (auto written = SetupBackup::write(SetupFiles(folderFiles), file, parser.isSet(kWithLogOption));
        !written)
        return failure(written.error().message);
    // The temporary stream flushes when it is destroyed at the end of this statement.
    QTextStream(stdout) << ConsoleText::escaped(Wording::format(BackupDone, {file})) << '\n';
    return CliExit::kSuccess;
}
