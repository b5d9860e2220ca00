#include "ProgramRuns.h"

#include "ledger/Ledger.h"
#include "platform/FolderFiles.h"

#include "support/LedgerFixture.h"
#include "support/LedgerStranger.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A termination signal that comes while the program reads the ledger apart
// from its window ends it in order, and without waiting for the read.
class TestQuitDuringReads : public QObject
{
    Q_OBJECT

private slots:
    // Another program holds the ledger for itself, so the program's reads
    // (the rows' states at the start, what the rings window's clocks hold)
    // wait on its lock; the signal ends the program before a reader's wait
    // would have run out, with the exit status of a close by the close box.
    void terminationDuringAHeldRead()
    {
        QTemporaryDir dir;
        QVERIFY(ProgramRuns::makeFolder(dir.path(), 1, 2));
        QVERIFY(LedgerFixture::addDeliveries(dir.path(), 1, 0, 3));
        LedgerStranger holder(FolderFiles(dir.path()).ledger(), QStringLiteral("holder"));
        QVERIFY(holder.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(holder.exec(QStringLiteral("UPDATE clocks SET last_run = last_run")));

        // The picture waits for the rows' states, which the lock holds up:
        // the program runs on, its rings window open.
        const QString picture = dir.filePath(QStringLiteral("rings.png"));
        QProcess window;
        ProgramRuns::start(window, ProgramRuns::tikvora(),
                           {"--dir", dir.path(), "--screenshot", picture, "--window", "RingsForm"});
        // The signal is read by the event loop, which runs once the windows
        // and their reads have started.
        QVERIFY(ProgramRuns::waitForHolder(dir.path(), window));
        QCOMPARE(::kill(pid_t(window.processId()), SIGTERM), 0);
        QVERIFY2(ProgramRuns::finish(window, Ledger::kLongBusyTimeoutMs),
                 "the program waited for the ledger's lock");
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 0);
        QVERIFY(!QFile::exists(picture));
        const QString said = QString::fromUtf8(window.readAllStandardError());
        QVERIFY2(!said.contains(QStringLiteral("QThread")), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(TestQuitDuringReads)
#include "TestQuitDuringReads.moc"
