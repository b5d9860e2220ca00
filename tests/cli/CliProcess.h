#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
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
    qint64 elapsedMs = 0; // from its start to its end
};

inline QString path()
{
    return QStringLiteral(PORTABLE_DIR "/tikvora-cli");
}

// What a process that was given `timeoutMs` to end left: its exit code and
// output, or exit code -1 when it did not end normally (it is killed then).
inline Run finished(QProcess &process, bool ended)
{
    Run result;
    if (!ended || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

inline Run run(const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice()); // it asks nothing
    process.start(path(), arguments);
    const bool ended = process.waitForStarted() && process.waitForFinished(timeoutMs);
    return finished(process, ended);
}

// Serves this thread's events until the process ends, so that clocks
// simulated in the test's own process answer it; false when it has not ended
// within `timeoutMs`.
inline bool serveUntilEnded(QProcess &process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    // The spy is in place before any event is served, so the end cannot slip
    // past it.
    QSignalSpy ended(&process, &QProcess::finished);
    return ended.wait(timeoutMs) || process.state() == QProcess::NotRunning;
}

// run() while this thread's event loop serves; `pauses` replaces the clocks'
// pauses (TIKVORA_TEST_PAUSES), a null one leaves them as they are.
inline Run runServing(const QStringList &arguments, const QByteArray &pauses = "0,0", int timeoutMs = 60000)
{
    QProcess process;
    if (!pauses.isNull()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TIKVORA_TEST_PAUSES"), QString::fromLatin1(pauses));
        process.setProcessEnvironment(environment);
    }
    process.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(path(), arguments);
    if (!process.waitForStarted())
        return finished(process, false);
    const bool ended = serveUntilEnded(process, timeoutMs);
    const qint64 elapsedMs = timer.elapsed();
    Run result = finished(process, ended);
    result.elapsedMs = elapsedMs;
    return result;
}

} // namespace CliProcess
