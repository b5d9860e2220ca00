#pragma once

// The built program and its command-line tool run as processes on a program
// folder in a temporary directory, while this thread's event loop serves
// any simulated clocks of the test.

#include "cli/CliProcess.h"
#include "platform/FolderLock.h"
#include "platform/TextFile.h"
#include "support/TransferFixture.h"
#include "transfer/TransferLog.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTest>

namespace ProgramRuns {

constexpr int kTimeoutMs = 30000;

inline QString tikvora()
{
    return QStringLiteral(PORTABLE_DIR "/Tikvora");
}
inline QString cli()
{
    return CliProcess::path();
}

// The delivered texts, the ten profiles, the port and `clocks` marked clocks
// on 127.0.0.1.
inline bool makeFolder(const QString &folder, quint16 port, int clocks)
{
    QList<TransferFixture::ListRow> rows;
    for (int clock = 1; clock <= clocks; ++clock)
        rows.append({"1", "127.0.0.1", QStringLiteral("hodiny %1").arg(clock), "Profil 1", ""});
    return TransferFixture::makeFolder(folder, port, rows);
}

// Starts a program with the given pauses of a send ("MESSAGE,PASS").
inline void start(QProcess &process, const QString &program, const QStringList &arguments,
                  const QByteArray &pauses = "0,0")
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TIKVORA_TEST_PAUSES", QString::fromLatin1(pauses));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
}

// Serves events until the process ends; false (and the process killed) when
// it has not ended in time.
inline bool finish(QProcess &process, int timeoutMs = kTimeoutMs)
{
    if (CliProcess::serveUntilEnded(process, timeoutMs))
        return true;
    process.kill();
    process.waitForFinished();
    return false;
}

// Serves events until the folder's lock names the process as its holder.
inline bool waitForHolder(const QString &folder, const QProcess &process)
{
    QLockFile probe(QDir(folder).filePath(QLatin1String(FolderLock::kFileName)));
    bool held = false;
    const bool settled = QTest::qWaitFor(
        [&] {
            qint64 pid = 0;
            QString host;
            QString application;
            held = probe.getLockInfo(&pid, &host, &application) && pid == process.processId();
            return held || process.state() == QProcess::NotRunning;
        },
        kTimeoutMs);
    return settled && held;
}

// Serves events until the process has said `text` on its standard error;
// returns all it said there.
inline QString waitForError(QProcess &process, const QString &text)
{
    QByteArray said;
    // Whether it said it or ended, all it said is returned for the caller
    // to judge.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            said += process.readAllStandardError();
            return QString::fromUtf8(said).contains(text) || process.state() == QProcess::NotRunning;
        },
        kTimeoutMs));
    return QString::fromUtf8(said + process.readAllStandardError());
}

// The report texts of a log file, oldest first, without their time stamps.
inline QStringList logTexts(const QString &folder)
{
    QStringList texts;
    const auto log = TextFile::read(QDir(folder).filePath("Tikvora.Log"));
    if (!log)
        return texts;
    for (const QString &line : log->lines)
        texts.prepend(TransferLog::reportText(line).value_or(line));
    return texts;
}

} // namespace ProgramRuns
