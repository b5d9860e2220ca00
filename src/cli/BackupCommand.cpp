#include "cli/BackupCommand.h"

#include "backup/SetupBackup.h"
#include "backup/SetupFiles.h"
#include "cli/CliExit.h"
#include "cli/CliFolder.h"
#include "cli/CliOptions.h"

#include <QTextStream>

namespace {

const QString kWithLog = QStringLiteral("--with-log");

int usageError(const QString &reason)
{
    QTextStream(stderr) << "tikvora-cli backup: " << reason << "\nUsage:\n" << BackupCommand::usage();
    return CliExit::kUsage;
}

int failure(const QString &message)
{
    QTextStream(stderr) << "tikvora-cli backup: " << message << '\n';
    return CliExit::kFailure;
}

} // namespace

QString BackupCommand::usage()
{
    return QStringLiteral("  tikvora-cli backup FILE [--dir FOLDER] [--with-log]\n"
                          "      Writes FOLDER's set-up to the zip archive FILE: List.txt, the ten\n"
                          "      profiles, the text table and the settings file, and the log with\n"
                          "      --with-log. FOLDER defaults to the program folder. Exit status 0\n"
                          "      when written, 1 when a file is missing, cannot be used or is too\n"
                          "      big, or FILE cannot be written, 2 for a usage error.\n");
}

int BackupCommand::run(const QStringList &arguments)
{
    const auto options = CliOptions::parse(arguments, {QStringLiteral("--dir")}, 1, {kWithLog});
    if (!options)
        return usageError(options.error().message);
    if (options->help()) {
        QTextStream(stdout) << "Usage:\n" << usage();
        return CliExit::kSuccess;
    }
    if (options->positional().size() != 1)
        return usageError(QStringLiteral("needs the FILE to write"));
    const QString &file = options->positional().first();
    const QString folder = CliFolder::from(*options);

    const auto lock = CliFolder::lock(folder);
    if (!lock)
        return failure(lock.error().message);
    if (auto written = SetupBackup::write(SetupFiles::inFolder(folder), file, options->isSet(kWithLog));
        !written)
        return failure(written.error().message);
    QTextStream(stdout) << "backed up " << folder << " to " << file << '\n';
    return CliExit::kSuccess;
}
