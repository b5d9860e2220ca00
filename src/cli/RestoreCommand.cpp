#include "cli/RestoreCommand.h"

#include "backup/SetupFiles.h"
#include "backup/SetupRestore.h"
#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/ConsoleText.h"
#include "platform/PlatformMessages.h"
#include "transfer/ProgramFolder.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>

namespace {

int usageError(const QString &reason)
{
    return CliExit::usageError(RestoreCommand::kName, RestoreCommand::usage(), reason);
}

int failure(const QString &message)
{
    QTextStream(stderr) << "tikvora-cli restore: " << ConsoleText::escaped(message) << '\n';
    return CliExit::kFailure;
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
    if (parser.positionalArguments().size() != kMaxArguments)
        return usageError(QStringLiteral("needs the FILE to restore"));
    const QString file = parser.positionalArguments().first();
    const FolderFiles folderFiles = CliFolder::files(parser);
    const QString &folder = folderFiles.folder();
    // A mistyped folder must not receive a set-up of its own.
    if (!QFileInfo(folder).isDir())
        return failure(
            PlatformMessages::cannotOpenFile(folder, QStringLiteral("The folder does not exist.")));

    // The texts as far as they can be read: the restore may be what mends them.
    const auto opened = ProgramFolder::open(folderFiles, {ProgramFolder::Texts::IfReadable});
    if (!opened)
        return failure(opened.error().message);
    const SetupFiles files(folderFiles);
    const auto checked = SetupRestore::check(file, files);
    if (!checked)
        return failure(QStringLiteral("nothing was changed: ") + checked.error().message);
    const auto safetyCopy = SetupRestore::apply(*checked, files, QDateTime::currentDateTime());
    if (!safetyCopy)
        return failure(safetyCopy.error().message);
    QTextStream(stdout) << ConsoleText::escaped(
                               QStringLiteral("restored %1 from %2; the previous set-up is in %3")
                                   .arg(folder, file, *safetyCopy))
                        << '\n';
    return CliExit::kSuccess;
}
