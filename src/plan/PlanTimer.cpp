/*
 * Installs, removes and describes a systemd user timer that runs the send by the week plan for one
 * folder. All unit names and paths come from unitName(), a hash of the folder's absolute path, so
 * several folders can have timers side by side and nothing has to be stored to find them again.
 * Files are the part that must succeed: an error in writing or deleting them is returned, while a
 * user manager that does not answer only leaves a note in the outcome. systemctl is called for
 * reloading, restarting, stopping and asking for the state.
 */
#include "plan/PlanTimer.h"

#include "platform/AtomicFile.h"
#include "platform/BaseFolders.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// Hexadecimal digits of the hash, so 48 bits. Another length would give every folder a new unit
// name, and timers already installed would no longer be found or removed.
constexpr int kHashDigits = 12;
// systemctl answers at once or not at all; a hung bus must not hang a send.
constexpr int kSystemctlMilliseconds = 15000;
// Written by timerText() and searched for by status(), so both must use the same text, up to the
// blank before the time.
const QString kOnCalendar = QStringLiteral("OnCalendar=*-*-* ");
// What PrivateTmp= replaces with the service's own.
constexpr const char *kTemporaryFolders[] = {"/tmp", "/var/tmp"};

// systemctl itself, or for tests the program that TIKVORA_TEST_SYSTEMCTL
// names, which stands in for a running user manager.
QString systemctlProgram()
{
    const QString test = qEnvironmentVariable("TIKVORA_TEST_SYSTEMCTL");
    return test.isEmpty() ? QStringLiteral("systemctl") : test;
}

// The output is what systemctl printed, or the reason why it could not be run to its end.
struct Run
{
    bool ok = false;
    QString output;
};

Run systemctl(const QStringList &arguments)
{
    QProcess process;
    // Error messages go to standard error; merged, they reach the output and so the note that the
    // caller shows.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(systemctlProgram(), QStringList {QStringLiteral("--user")} + arguments);
    if (!process.waitForStarted(kSystemctlMilliseconds))
        return {false, process.errorString()};
    // After the kill the process is waited for once more, so that it has ended before the QProcess
    // object is destroyed.
    if (!process.waitForFinished(kSystemctlMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return {false, Wording::text(TimerNoAnswer)};
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // The exit code means something only after a normal exit, so a crashed systemctl is tested for
    // as well.
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

// The unit's properties as `systemctl show` gives them; those it has no
// value for are left out.
QHash<QString, QString> properties(const QString &unit, std::initializer_list<const char *> names)
{
    QStringList arguments {QStringLiteral("show"), unit};
    for (const char *name : names)
        arguments << QStringLiteral("--property=%1").arg(QLatin1String(name));
    const Run shown = systemctl(arguments);
    QHash<QString, QString> values;
    if (!shown.ok)
        return values;
    for (const QString &line : shown.output.split(u'\n')) {
        // Cut at the first equals sign, as a value may contain more of them. A line without one
        // gives -1 and is dropped by the test below.
        const qsizetype equals = line.indexOf(u'=');
        const QString value = line.mid(equals + 1).trimmed();
        if (equals > 0 && !value.isEmpty() && value != QLatin1String("n/a"))
            values.insert(line.left(equals), value);
    }
    return values;
}

// Whether a user manager runs that systemctl can reach.
bool managerRuns(QString &note)
{
    // Serves two ends: it shows whether the manager can be reached, and it makes the manager read
    // the unit files again. After writing units it must therefore come before any restart.
    const Run reload = systemctl({QStringLiteral("daemon-reload")});
    if (!reload.ok)
        note = reload.output;
    return reload.ok;
}

// Temporary files of the folder's unit files that a killed install or
// removal left beside them (a kill cannot be caught): systemd would never
// read them, and nothing else would ever remove them.
void removeLeftovers(const QString &folder)
{
    QDir units(PlanTimer::unitFolder());
    for (const QString &unit : {PlanTimer::servicePath(folder), PlanTimer::timerPath(folder)}) {
        const QString unitFile = QFileInfo(unit).fileName();
        // The pattern is only a first sieve; isTemporaryOf() decides which of the files found may
        // be deleted. Folders, such as a drop-in folder ending in ".service.d", are not listed at
        // all.
        for (const QString &found :
             units.entryList({unitFile + QStringLiteral(".*")}, QDir::Files | QDir::Hidden)) {
            if (AtomicFile::isTemporaryOf(found, unitFile))
                units.remove(found);
        }
    }
}

Result<void> writeText(const QString &path, const QString &text)
{
    // Unit files are UTF-8; a path in any script stays as it is.
    return AtomicFile::write(path, text.toUtf8());
}

Result<void> removeFile(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false for one whose target is gone, so links are asked about
    // separately. A file that is not there counts as removed, which lets a removal be repeated.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!QFile::remove(path))
        return Error {Wording::format(TimerCannotRemove, {QDir::toNativeSeparators(path)})};
    return {};
}

// The folder as the commands name it, so that each spelling of one folder
// gives the same units.
QString absoluteFolder(const QString &folder)
{
    // "/srv/a/../clocks/" and "/srv/clocks" both give "/srv/clocks". Symbolic links are not
    // resolved: a folder reached through a link gets units of its own.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool underTemporaryFolder(const QString &absolute)
{
    return std::any_of(std::begin(kTemporaryFolders), std::end(kTemporaryFolders),
                       [&](const char *temporary) {
                           const QString folder = QLatin1String(temporary);
                           // The slash keeps neighbours such as "/tmpfiles" from counting as being
                           // under "/tmp".
                           return absolute == folder || absolute.startsWith(folder + u'/');
                       });
}

} // namespace

QString PlanTimer::unitName(const QString &folder)
{
    const QString absolute = absoluteFolder(folder);
    // Hashing gives a name of fixed length with only letters and digits, whatever characters the
    // folder's path holds.
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tikvora-send-") + QString::fromLatin1(hash.left(kHashDigits));
}

QString PlanTimer::unitFolder()
{
    return QDir(BaseFolders::configHome()).filePath(QStringLiteral("systemd/user"));
}

QString PlanTimer::servicePath(const QString &folder)
{
    return QDir(unitFolder()).filePath(unitName(folder) + QStringLiteral(".service"));
}

QString PlanTimer::timerPath(const QString &folder)
{
    return QDir(unitFolder()).filePath(unitName(folder) + QStringLiteral(".timer"));
}

QString PlanTimer::wantsLink(const QString &folder)
{
    // The link that enabling a unit with WantedBy=timers.target creates. Making it directly works
    // without a running user manager.
    return QDir(unitFolder())
        .filePath(QStringLiteral("timers.target.wants/") + unitName(folder) + QStringLiteral(".timer"));
}

// Quotes one word of a command line in a unit file. Percent signs and dollars are doubled because
// systemd would otherwise expand them, quotes and backslashes get a backslash, and control
// characters become codes: a tab turns into \x09. The path /srv/50% "a" comes out as "/srv/50%%
// \"a\"".
QString PlanTimer::quotedWord(const QString &text)
{
    QString word = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            word += u'\\' + QString(c);
        else if (c == u'%')
            word += QStringLiteral("%%");
        else if (c == u'$')
            word += QStringLiteral("$$");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            word += QStringLiteral("\\x%1").arg(static_cast<int>(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            word += c;
    }
    return word + u'"';
}

// For descriptions that are only shown, so characters may be lost: control characters and
// backslashes become question marks. A line break would start a new setting, and a backslash at
// the end of a line would join the next one to it.
QString PlanTimer::plainValue(const QString &text)
{
    QString value;
    for (const QChar c : text) {
        if (c == u'%')
            value += QStringLiteral("%%");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'\\')
            value += u'?';
        else
            value += c;
    }
    return value;
}

// For a setting that takes a path as it stands, without quotes or escapes. A control character
// cannot be written there, and replacing it would name another file, so the caller gets nothing.
std::optional<QString> PlanTimer::pathValue(const QString &path)
{
    QString value;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
        value += c == u'%' ? QStringLiteral("%%") : QString(c);
    }
    return value;
}

QString PlanTimer::writablePath(const QString &folder)
{
    // A path in double quotes keeps its blanks; what quotes or escapes it
    // would need, systemd's parsers of path lists do not all read alike.
    QString path = absoluteFolder(folder);
    const auto plain = [](const QString &text) {
        return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == u'"' || c == u'\'' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
        });
    };
    // Climbs to the nearest parent that can be written plainly, which still covers the folder
    // below it: /srv/a"b/clocks goes by way of /srv/a"b to /srv. The root ends the loop, as it has
    // no parent to climb to.
    while (!plain(path) && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    return u'"' + QString(path).replace(u'%', QStringLiteral("%%")) + u'"';
}

QString PlanTimer::serviceText(const QString &folder, const QString &cliPath)
{
    const QString absolute = absoluteFolder(folder);
    const QString program = QFileInfo(cliPath).absoluteFilePath();
    // Without the program (its package removed) the timer's run is skipped,
    // not failed every night.
    const auto condition = pathValue(program);
    // Where the program's path cannot be written as a plain value, the condition is left out and
    // the service is started without that check.
    const QString conditionLine =
        condition ? QStringLiteral("ConditionFileIsExecutable=%1\n").arg(*condition) : QString();
    // All values go in with a single arg() call. In a chain of calls, a folder named "%2" would be
    // taken for a place to fill in. ProtectSystem=strict and ProtectHome=read-only make the file
    // system read-only for the service, so ReadWritePaths= has to open the folder, or the send
    // could not write its list and log.
    return QStringLiteral("[Unit]\n"
                          "Description=Tikvora: send the week plan's profiles to the clocks of %1\n"
                          "Documentation=man:tikvora-cli(1)\n"
                          "%2"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "ExecStart=%3 send --plan --dir %4\n"
                          "StandardOutput=journal\n"
                          "StandardError=journal\n"
                          "SyslogIdentifier=tikvora-cli\n"
                          // The send reads the folder, writes its list, log,
                          // ledger and lock, and talks TCP to the clocks:
                          // nothing else.
                          "ReadWritePaths=%5\n"
                          "ProtectSystem=strict\n"
                          "ProtectHome=read-only\n"
                          "PrivateTmp=%6\n"
                          "PrivateDevices=yes\n"
                          "PrivateIPC=yes\n"
                          "PrivateMounts=yes\n"
                          "PrivateUsers=yes\n"
                          "NoNewPrivileges=yes\n"
                          // In the service's own user namespace
                          // (PrivateUsers=), where it may drop them.
                          "CapabilityBoundingSet=\n"
                          "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6\n"
                          "RestrictNamespaces=yes\n"
                          "RestrictRealtime=yes\n"
                          "RestrictSUIDSGID=yes\n"
                          "LockPersonality=yes\n"
                          "MemoryDenyWriteExecute=yes\n"
                          "ProtectKernelTunables=yes\n"
                          "ProtectKernelModules=yes\n"
                          "ProtectKernelLogs=yes\n"
                          "ProtectControlGroups=yes\n"
                          "ProtectHostname=yes\n"
                          "ProtectProc=invisible\n"
                          "ProcSubset=pid\n"
                          "KeyringMode=private\n"
                          "RemoveIPC=yes\n"
                          "UMask=0027\n"
                          "SystemCallArchitectures=native\n"
                          "SystemCallFilter=@system-service\n"
                          "SystemCallFilter=~@privileged @resources\n"
                          "SystemCallErrorNumber=EPERM\n")
        .arg(plainValue(absolute), conditionLine, quotedWord(program), quotedWord(absolute),
             writablePath(absolute),
             // A private /tmp would hide a folder kept there.
             underTemporaryFolder(absolute) ? QStringLiteral("no") : QStringLiteral("yes"));
}

QString PlanTimer::timerText(const QString &folder, const QTime &at)
{
    // For 00:05 the calendar line reads "OnCalendar=*-*-* 00:05:00", every day at that time.
    // Persistent=true makes up for a run missed while the machine was off, as soon as the timer is
    // active again. The seconds are needed by status(), which parses the time with them.
    return QStringLiteral("[Unit]\n"
                          "Description=Tikvora: the nightly send by the week plan of %1\n"
                          "Documentation=man:tikvora-cli(1)\n"
                          "\n"
                          "[Timer]\n"
                          "%2%3:00\n"
                          "Persistent=true\n"
                          "Unit=%4.service\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=timers.target\n")
        .arg(plainValue(absoluteFolder(folder)), kOnCalendar, at.toString(QStringLiteral("HH:mm")),
             unitName(folder));
}

Result<PlanTimer::Outcome> PlanTimer::install(const QString &folder, const QString &cliPath, const QTime &at)
{
    removeLeftovers(folder);
    const QString units = unitFolder();
    // Creates the unit folder on the way, as the parent of the folder for the links.
    if (!QDir().mkpath(QDir(units).filePath(QStringLiteral("timers.target.wants"))))
        return Error {Wording::format(TimerCannotCreateFolder, {QDir::toNativeSeparators(units)})};
    // The service is written before the timer, so that a failure in between does not leave a new
    // timer without a service to start.
    if (auto written = writeText(servicePath(folder), serviceText(folder, cliPath)); !written)
        return written.error();
    if (auto written = writeText(timerPath(folder), timerText(folder, at)); !written)
        return written.error();
    const QString link = wantsLink(folder);
    // A link that already points at the timer is kept. Anything else has to go first, because
    // QFile::link() does not replace an existing file; a missing link gives an empty target and
    // takes the same way.
    if (QFileInfo(link).symLinkTarget() != timerPath(folder)) {
        if (auto removed = removeFile(link); !removed)
            return removed.error();
        if (!QFile::link(timerPath(folder), link))
            return Error {Wording::format(TimerCannotCreateLink, {QDir::toNativeSeparators(link)})};
    }
    Outcome outcome;
    // From here on nothing returns an error: the files and the link are in place, and a user
    // manager that starts later finds them by itself. What went wrong is told in the note.
    if (managerRuns(outcome.managerNote)) {
        // A running timer keeps its old time until restarted.
        const Run started =
            systemctl({QStringLiteral("restart"), unitName(folder) + QStringLiteral(".timer")});
        outcome.managerTold = started.ok;
        if (!started.ok)
            outcome.managerNote = started.output;
    }
    return outcome;
}

Result<PlanTimer::Outcome> PlanTimer::remove(const QString &folder)
{
    removeLeftovers(folder);
    Outcome outcome;
    // Asked before the files are deleted, since the timer should be stopped while the manager
    // still knows its unit.
    const bool running = managerRuns(outcome.managerNote);
    // The answer is not looked at: a timer that is not loaded makes stop fail, and the files must
    // go all the same.
    if (running)
        systemctl({QStringLiteral("stop"), unitName(folder) + QStringLiteral(".timer")});
    // The link goes first. If a later deletion fails, the timer is already no longer enabled for
    // the next start of the manager.
    for (const QString &path : {wantsLink(folder), timerPath(folder), servicePath(folder)}) {
        if (auto removed = removeFile(path); !removed)
            return removed.error();
    }
    // A second reload makes the manager forget the deleted units. It is left out when the first
    // one failed, and the note from that one then stays.
    if (running) {
        const Run reload = systemctl({QStringLiteral("daemon-reload")});
        outcome.managerTold = reload.ok;
        if (!reload.ok)
            outcome.managerNote = reload.output;
    }
    return outcome;
}

// Combines what the files say with what the manager says. The first part works without a manager;
// the second fills in only what systemctl answers.
PlanTimer::Status PlanTimer::status(const QString &folder)
{
    removeLeftovers(folder);
    Status status;
    // Both files are needed: a timer without its service, or the reverse, does not count as
    // installed.
    status.installed = QFileInfo::exists(servicePath(folder)) && QFileInfo::exists(timerPath(folder));
    // Asks for the link itself, so one whose timer file is gone still counts as enabled.
    status.enabled = QFileInfo(wantsLink(folder)).isSymLink();
    QFile timer(timerPath(folder));
    if (timer.open(QIODevice::ReadOnly)) {
        // Reads at most 64 KiB, far more than timerText() writes, so an odd file in that place
        // cannot fill the memory.
        const QString text = QString::fromUtf8(timer.read(qint64 {64} * 1024));
        for (const QString &line : text.split(u'\n')) {
            if (line.startsWith(kOnCalendar)) {
                const QTime time =
                    QTime::fromString(line.mid(kOnCalendar.size()).trimmed(), QStringLiteral("HH:mm:ss"));
                // A line changed by hand into a form that is not a plain time of day is passed
                // over. If several lines are valid, the last one counts.
                if (time.isValid())
                    status.at = time;
            }
        }
    }
    const Run active = systemctl({QStringLiteral("is-active"), unitName(folder) + QStringLiteral(".timer")});
    // is-active exits 3 for an inactive unit but still says so; a manager
    // that is not there says something longer.
    if (!active.output.contains(u' ') && !active.output.isEmpty())
        status.active = active.output;
    // Without a state there is nobody to ask, and each further call could wait out the full time
    // limit.
    if (status.active.isEmpty())
        return status;
    // If the call fails the hash is empty, and value() then gives empty strings for the fields
    // below.
    const QHash<QString, QString> timerShown = properties(unitName(folder) + QStringLiteral(".timer"),
                                                          {"NextElapseUSecRealtime", "LastTriggerUSec"});
    status.nextElapse = timerShown.value(QStringLiteral("NextElapseUSecRealtime"));
    status.lastTrigger = timerShown.value(QStringLiteral("LastTriggerUSec"));
    const QHash<QString, QString> service = properties(unitName(folder) + QStringLiteral(".service"),
                                                       {"Result", "ExecMainStatus", "ExecMainExitTimestamp"});
    status.lastResult = service.value(QStringLiteral("Result"));
    status.lastExitStatus = service.value(QStringLiteral("ExecMainStatus"));
    status.lastExitedAt = service.value(QStringLiteral("ExecMainExitTimestamp"));
    return status;
}

QDateTime PlanTimer::nextSend(const QTime &at, const QDateTime &now)
{
    QDateTime next(now.date(), at);
    // A send due at this very moment counts as past: at 00:05:00 exactly, the next 00:05 is
    // tomorrow's, while at 00:04 it is still today's.
    if (next <= now)
        next = QDateTime(now.date().addDays(1), at);
    return next;
}

QString PlanTimer::userName()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() gives -1 where the system names no limit; the buffer then has 16384 bytes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : std::size_t {16384});
    passwd entry {};
    passwd *found = nullptr;
    // A return of 0 alone is not enough: for a user without an entry the call succeeds and leaves
    // found null. The name points into the buffer, so it is copied into a QString before the
    // buffer goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return QString::fromLocal8Bit(found->pw_name);
    // The environment is only the fallback; it may be empty or differ from the user that the
    // process runs as.
    return qEnvironmentVariable("USER");
}

// Lingering keeps a user's manager running without a login, and so lets the timer fire at night
// when nobody is logged in. systemd marks it by a file with the user's name in this folder, so
// looking for the file is enough and no bus is needed.
bool PlanTimer::lingers()
{
    const QString test = qEnvironmentVariable("TIKVORA_TEST_LINGER_FOLDER");
    const QDir folder(test.isEmpty() ? QStringLiteral("/var/lib/systemd/linger") : test);
    return QFileInfo::exists(folder.filePath(userName()));
}
