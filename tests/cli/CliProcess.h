#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built tikvora-cli as a separate process, as a script would.
namespace CliProcess {

struct Run
{
    int exitCode = -1; // -1: it did not start, crashed or hung
    QString out;
    QString err;
};

inline QString path()
{
    return QStringLiteral(PORTABLE_DIR "/tikvora-cli");
}

inline Run run(const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice()); // it asks nothing
    process.start(path(), arguments);
    Run result;
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs) ||
        process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace CliProcess
