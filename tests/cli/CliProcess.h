#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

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

// The same while this thread's event loop runs, so that clocks simulated in
// the test's own process answer; `pauses` replaces the clocks' pauses
// (TIKVORA_TEST_PAUSES).
inline Run runServing(const QStringList &arguments, const QByteArray &pauses = "0,0", int timeoutMs = 60000)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TIKVORA_TEST_PAUSES"), QString::fromLatin1(pauses));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(path(), arguments);
    Run result;
    if (!process.waitForStarted())
        return result;
    while (process.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit) {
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
