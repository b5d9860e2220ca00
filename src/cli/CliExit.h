#pragma once

#include <QString>

// Exit statuses shared by every command, so scripts can tell a bad call from
// a failed job.
struct CliExit
{
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1; // the job could not be done
    static constexpr int kUsage = 2; // the command line was wrong

    // "tikvora-cli COMMAND: REASON" and the command's usage on standard
    // error; returns kUsage.
    static int usageError(const char *command, const QString &usage, const QString &reason);
};
