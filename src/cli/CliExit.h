#pragma once

#include <QString>
#include <QStringList>

// What every command does alike, after the GNU conventions, so that scripts
// can tell a bad call from a failed job and read every command's errors the
// same way.
struct CliExit
{
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1; // the job could not be done
    // The command line was wrong, or the folder cannot be used (it does not
    // exist, is no folder, or another program holds it).
    static constexpr int kUsage = 2;

    // The paragraph every command's --help ends with.
    static QString conventions(const char *command);

    // "tikvora-cli COMMAND: REASON" and a line pointing to --help, on
    // standard error; returns kUsage. A null command is the tool's own.
    static int usageError(const char *command, const QString &reason);
    // Each line "tikvora-cli COMMAND: LINE" on standard error (a break
    // inside a line came from a file and shows escaped); returns kFailure.
    static int failure(const char *command, const QStringList &lines);
    static int failure(const char *command, const QString &message);
    // The same for a folder that cannot be used; returns kUsage.
    static int unusable(const char *command, const QString &message);
    // The lines of standard error only.
    static void error(const char *command, const QStringList &lines);
};
