/*
 * Turns a command's outcome into lines on standard error and an exit status. failure() and
 * unusable() both print through error() and differ only in the number they return, while
 * usageError() prints its own line with a hint to --help. Nothing here ends the process, so the
 * caller must return the number it gets.
 */
#include "cli/CliExit.h"

#include "cli/ConsoleText.h"

#include <QTextStream>

namespace {

QString prefix(const char *command)
{
    return command ? QStringLiteral("tikvora-cli %1: ").arg(QLatin1String(command))
                   : QStringLiteral("tikvora-cli: ");
}

} // namespace

QString CliExit::conventions(const char *command)
{
    return QStringLiteral("\n"
                          "  tikvora-cli %1 --help shows this text, tikvora-cli %1 --version the version.\n"
                          "  Every error line on standard error starts with \"tikvora-cli %1:\". A usage\n"
                          "  error is one such line and a hint to --help. Exit status 2 means a usage\n"
                          "  error or a folder that cannot be used (missing, not a folder, or held by\n"
                          "  another program); nothing was done then. When standard output or standard\n"
                          "  error is closed before the end (as in `| head -1`), the command goes on to\n"
                          "  its end as if they were open, and its exit status is its job's.\n")
        .arg(QLatin1String(command));
}

int CliExit::usageError(const char *command, const QString &reason)
{
    const QString help = command ? QStringLiteral("tikvora-cli %1 --help").arg(QLatin1String(command))
                                 : QStringLiteral("tikvora-cli --help");
    // Only the reason is escaped. The line breaks are added after it, so they stay real breaks.
    QTextStream(stderr) << prefix(command) << ConsoleText::escaped(reason) << '\n'
                        << "Try '" << help << "' for more information.\n";
    return kUsage;
}

void CliExit::error(const char *command, const QStringList &lines)
{
    QTextStream err(stderr);
    // The prefix is repeated for each line, so a failure of three lines gives three lines a script
    // can match. An empty list prints nothing.
    for (const QString &line : lines)
        err << prefix(command) << ConsoleText::escaped(line) << '\n';
}

int CliExit::failure(const char *command, const QStringList &lines)
{
    error(command, lines);
    return kFailure;
}

int CliExit::failure(const char *command, const QString &message)
{
    return failure(command, QStringList {message});
}

int CliExit::unusable(const char *command, const QString &message)
{
    // This shares its status with a wrong command line.
    error(command, {message});
    return kUsage;
}
