#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The nightly send of a program folder as a systemd user timer and service:
// the service runs `tikvora-cli send --plan --dir FOLDER` (its output and a
// failure go to the journal), the timer starts it every day at a time and,
// being persistent, at the next start of a PC that was off at that time.
//
// The units are written under $XDG_CONFIG_HOME/systemd/user/ (default
// ~/.config), named after the folder so that each folder has its own, and
// enabled as `systemctl --user enable` does it (a link in
// timers.target.wants/), so they work whether or not a user manager runs
// now. When one runs, it is told to reload and to start or stop the timer;
// systemctl is run directly, never through a shell.
class PlanTimer
{
public:
    PlanTimer() = delete;

    // The nightly send's time when the plan names none.
    static constexpr int kDefaultHour = 0;
    static constexpr int kDefaultMinute = 5;

    // "tikvora-send-<12 hex digits of the folder's hash>", with no suffix.
    static QString unitName(const QString &folder);
    // $XDG_CONFIG_HOME/systemd/user, or ~/.config/systemd/user.
    static QString unitFolder();
    static QString servicePath(const QString &folder);
    static QString timerPath(const QString &folder);
    static QString wantsLink(const QString &folder);

    // A word of a unit file's command line that systemd reads back as
    // `text`: in double quotes, with its own escapes and "%" and "$" doubled.
    static QString quotedWord(const QString &text);
    // Text for a unit file's free-text setting (Description): "%" doubled,
    // control characters and backslashes (which could join the next line)
    // as "?".
    static QString plainValue(const QString &text);

    // A path as a unit file's single-path setting takes it (a condition):
    // "%" doubled; nothing for a path with control characters, which no
    // such setting can hold.
    static std::optional<QString> pathValue(const QString &path);
    // The folder for ReadWritePaths=, in double quotes: the folder itself,
    // or, when its name holds a quote or a backslash, the nearest folder
    // above it whose name holds neither.
    static QString writablePath(const QString &folder);

    static QString serviceText(const QString &folder, const QString &cliPath);
    static QString timerText(const QString &folder, const QTime &at);

    struct Outcome
    {
        // A user manager ran and took the change (reload, then start or stop).
        bool managerTold = false;
        // What the manager said when it was there but refused, or why none
        // was reached.
        QString managerNote;
    };

    // Writes (atomically) and enables both units for `folder`, replacing
    // any earlier ones. `cliPath` is the tikvora-cli the service runs.
    static Result<Outcome> install(const QString &folder, const QString &cliPath, const QTime &at);
    // Removes both units and the link; nothing installed is no error.
    static Result<Outcome> remove(const QString &folder);

    struct Status
    {
        bool installed = false; // both unit files are there
        bool enabled = false; // the link in timers.target.wants/ is there
        std::optional<QTime> at; // the time the timer file names
        // The manager's word on the timer ("active", "inactive", ...), or
        // empty when no manager answered.
        QString active;
        // What the manager says, empty when it does not: the timer's next
        // and last time, and how the service's last run ended (its result,
        // "success" or why not, and its exit status).
        QString nextElapse;
        QString lastTrigger;
        QString lastResult;
        QString lastExitStatus;
        QString lastExitedAt;
    };
    static Status status(const QString &folder);

    // The next time a daily timer at `at` fires after `now`.
    static QDateTime nextSend(const QTime &at, const QDateTime &now);

    // Whether the user manager of the user running this lingers, that is
    // runs (and fires timers) while the user is not logged in: what logind
    // keeps in /var/lib/systemd/linger (for tests, the folder that
    // TIKVORA_TEST_LINGER_FOLDER names).
    static bool lingers();
    // The user's login name, for `loginctl enable-linger NAME`.
    static QString userName();
};
