/*
 * Restores a backup archive in two stages, check and then apply, and prints the outcome. The
 * argument count, the opening of the folder and the check all come before apply, so a failure in
 * one of them returns before the step that replaces files.
 */
#include "cli/RestoreCommand.h"

#include "backup/SetupFiles.h"
#include "backup/SetupRestore.h"
#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "cli/FolderTexts.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QTextStream>

namespace {

int usageError(const QString &reason)
{
    return CliExit::usageError(RestoreCommand::kName, reason);
}

int failure(const QString &message)
{
    return CliExit::failure(RestoreCommand::kName, message);
}

} // namespace

QString RestoreCommand::usage()
{
    return QStringLiteral("  tikvora-cli restore FILE [--dir FOLDER]\n"
                          "      Replaces FOLDER's set-up with the backup archive FILE. The whole\n"
                          "      archive is checked first; the current set-up is then saved to\n"
                          "      FOLDER/Backups/Tikvora-<date>-<time>.zip and each file replaced.\n"
                          "      FOLDER defaults to the program folder. Exit status 0 when\n"
                          "      restored, 1 when the archive was refused (nothing changed) or a\n"
                          "      file could not be replaced (the others were put back), 2 for a\n"
                          "      usage error.\n");
}

void RestoreCommand::setUp(QCommandLineParser &parser)
{
    CliFolder::setUp(parser);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the backup archive"));
}

int RestoreCommand::run(const QCommandLineParser &parser)
{
    // Exactly one argument is asked for, so first() below has an element to return.
    if (parser.positionalArguments().size() != kMaxArguments)
        return usageError(QStringLiteral("needs the FILE to restore"));
    const QString file = parser.positionalArguments().first();
    const FolderFiles folderFiles = CliFolder::files(parser);
    // The texts as far as they can be read: the restore may be what mends
    // them. A mistyped folder was refused before (CliFolder::usable).
    const auto opened = ProgramFolder::open(
        folderFiles,
        {ProgramFolder::Texts::IfReadable, false, ProgramFolder::List::None, FolderTexts::delivered()});
    // The opened folder stays in scope until run returns, so whatever it holds outlasts the check
    // and the replacement.
    if (!opened)
        return CliExit::unusable(kName, opened.error().message);
    const SetupFiles files(folderFiles);
    // Both stages get the same SetupFiles, so the archive is applied to the folder it was checked
    // for.
    const auto checked = SetupRestore::check(file, files);
    // Two texts are passed, the refusal and its reason, so this goes to CliExit directly; the
    // local failure takes one.
    if (!checked)
        return CliExit::failure(kName, {Wording::text(RestoreRefused), checked.error().message});
    const auto safetyCopy = SetupRestore::apply(*checked, files, QDateTime::currentDateTime());
    if (!safetyCopy)
        return failure(safetyCopy.error().message);
    QTextStream out(stdout);
    // Escaped after the file name is filled in, so that the name is covered too.
    out << ConsoleText::escaped(Wording::format(RestoreDone, {file})) << '\n';
    // An empty result means there is no safety copy to name; the restore still counts as done.
    if (!safetyCopy->isEmpty())
        out << ConsoleText::escaped(Wording::text(SafetyBackupNote) + u' ' + *safetyCopy) << '\n';
    return CliExit::kSuccess;
}
