#pragma once

// Exit statuses shared by every command, so scripts can tell a bad call from
// a failed job.
struct CliExit
{
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 1; // the job could not be done
    static constexpr int kUsage = 2; // the command line was wrong
};
