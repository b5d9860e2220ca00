#include "cli/RestoreCommand.h"

#include "backup/SetupFiles.h"
#include "backup/SetupRestore.h"
#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/CliOptions.h"
#include "platform/PlatformMessages.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>

namespace {

int usageError(const QString &reason)
{
    QTextStream(stderr) << "tikvora-cli restore: " << reason << "\nUsage:\n" << RestoreCommand::usage();
    return CliExit::kUsage;
}

int failure(const QString &message)
{
    QTextStream(stderr) << "tikvora-cli restore: " << message << '\n';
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

int RestoreCommand::run(const QStringList &arguments)
{
    const auto options = CliOptions::parse(arguments, {QStringLiteral("--dir")}, 1);
    if (!options)
        return usageError(options.error().message);
    if (options->help()) {
        QTextStream(stdout) << "Usage:\n" << usage();
        return CliExit::kSuccess;
    }
    if (options->positional().size() != 1)
        return usageError(QStringLiteral("needs the FILE to restore"));
    const QString &file = options->positional().first();
    const QString folder = CliFolder::from(*options);
    // A mistyped folder must not receive a set-up of its own.
    if (!QFileInfo(folder).isDir())
        return failure(PlatformMessages::cannotOpenFile(folder, QStringLiteral("The folder does not exist.")));

    const auto lock = CliFolder::lock(folder);
    if (!lock)
        return failure(lock.error().message);
    const SetupFiles files = SetupFiles::inFolder(folder);
    const auto checked = SetupRestore::check(file, files);
    if (!checked)
        return failure(QStringLiteral("nothing was changed: ") + checked.error().message);
    const auto safetyCopy = SetupRestore::apply(*checked, files, QDateTime::currentDateTime());
    if (!safetyCopy)
        return failure(safetyCopy.error().message);
    QTextStream(stdout) << "restored " << folder << " from " << file << "; the previous set-up is in "
                        << *safetyCopy << '\n';
    return CliExit::kSuccess;
}
