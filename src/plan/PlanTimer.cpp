#include "plan/PlanTimer.h"

#include "platform/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

constexpr int kHashDigits = 12;
// systemctl answers at once or not at all; a hung bus must not hang a send.
constexpr int kSystemctlMilliseconds = 15000;
const QString kOnCalendar = QStringLiteral("OnCalendar=*-*-* ");

// systemctl itself, or for tests the program that TIKVORA_TEST_SYSTEMCTL
// names, which stands in for a running user manager.
QString systemctlProgram()
{
    const QString test = qEnvironmentVariable("TIKVORA_TEST_SYSTEMCTL");
    return test.isEmpty() ? QStringLiteral("systemctl") : test;
}

struct Run
{
    bool ok = false;
    QString output;
};

Run systemctl(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(systemctlProgram(), QStringList {QStringLiteral("--user")} + arguments);
    if (!process.waitForStarted(kSystemctlMilliseconds))
        return {false, process.errorString()};
    if (!process.waitForFinished(kSystemctlMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return {false, QStringLiteral("systemctl did not answer")};
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}

// Whether a user manager runs that systemctl can reach.
bool managerRuns(QString &note)
{
    const Run reload = systemctl({QStringLiteral("daemon-reload")});
    if (!reload.ok)
        note = reload.output;
    return reload.ok;
}

Result<void> writeText(const QString &path, const QString &text)
{
    // Unit files are UTF-8; a path in any script stays as it is.
    return AtomicFile::write(path, text.toUtf8());
}

Result<void> removeFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (!QFile::remove(path))
        return Error {QStringLiteral("Cannot remove %1").arg(QDir::toNativeSeparators(path))};
    return {};
}

// The folder as the commands name it, so that each spelling of one folder
// gives the same units.
QString absoluteFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

QString PlanTimer::unitName(const QString &folder)
{
    const QString absolute = absoluteFolder(folder);
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tikvora-send-") + QString::fromLatin1(hash.left(kHashDigits));
}

QString PlanTimer::unitFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base folders must be absolute: a relative value counts as unset.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("systemd/user"));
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
    return QDir(unitFolder())
        .filePath(QStringLiteral("timers.target.wants/") + unitName(folder) + QStringLiteral(".timer"));
}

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

QString PlanTimer::serviceText(const QString &folder, const QString &cliPath)
{
    const QString absolute = absoluteFolder(folder);
    return QStringLiteral("[Unit]\n"
                          "Description=Tikvora: send the week plan's profiles to the clocks of %1\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "ExecStart=%2 send --plan --dir %3\n"
                          "StandardOutput=journal\n"
                          "StandardError=journal\n"
                          "SyslogIdentifier=tikvora-cli\n")
        .arg(plainValue(absolute), quotedWord(QFileInfo(cliPath).absoluteFilePath()), quotedWord(absolute));
}

QString PlanTimer::timerText(const QString &folder, const QTime &at)
{
    return QStringLiteral("[Unit]\n"
                          "Description=Tikvora: the nightly send by the week plan of %1\n"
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
    const QString units = unitFolder();
    if (!QDir().mkpath(QDir(units).filePath(QStringLiteral("timers.target.wants"))))
        return Error {QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(units))};
    if (auto written = writeText(servicePath(folder), serviceText(folder, cliPath)); !written)
        return written.error();
    if (auto written = writeText(timerPath(folder), timerText(folder, at)); !written)
        return written.error();
    const QString link = wantsLink(folder);
    if (QFileInfo(link).symLinkTarget() != timerPath(folder)) {
        if (auto removed = removeFile(link); !removed)
            return removed.error();
        if (!QFile::link(timerPath(folder), link))
            return Error {QStringLiteral("Cannot create the link %1").arg(QDir::toNativeSeparators(link))};
    }
    Outcome outcome;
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
    Outcome outcome;
    const bool running = managerRuns(outcome.managerNote);
    if (running)
        systemctl({QStringLiteral("stop"), unitName(folder) + QStringLiteral(".timer")});
    for (const QString &path : {wantsLink(folder), timerPath(folder), servicePath(folder)}) {
        if (auto removed = removeFile(path); !removed)
            return removed.error();
    }
    if (running) {
        const Run reload = systemctl({QStringLiteral("daemon-reload")});
        outcome.managerTold = reload.ok;
        if (!reload.ok)
            outcome.managerNote = reload.output;
    }
    return outcome;
}

PlanTimer::Status PlanTimer::status(const QString &folder)
{
    Status status;
    status.installed = QFileInfo::exists(servicePath(folder)) && QFileInfo::exists(timerPath(folder));
    status.enabled = QFileInfo(wantsLink(folder)).isSymLink();
    QFile timer(timerPath(folder));
    if (timer.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(timer.read(qint64 {64} * 1024));
        for (const QString &line : text.split(u'\n')) {
            if (line.startsWith(kOnCalendar)) {
                const QTime time =
                    QTime::fromString(line.mid(kOnCalendar.size()).trimmed(), QStringLiteral("HH:mm:ss"));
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
    return status;
}
