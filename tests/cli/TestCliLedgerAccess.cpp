#include "ledger/Ledger.h"
#include "platform/PlatformMessages.h"
#include "platform/Wording.h"

#include "CliProcess.h"
#include "support/EarlierLedger.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

// The ledger as other programs and other users meet it, with tikvora-cli run
// as a process: another program's lock (the sqlite3 shell), a disk without
// room, a monitoring user who may only read, something else than a file in
// its place. A sound ledger is never moved aside for any of them.
class TestCliLedgerAccess : public QObject
{
    Q_OBJECT

private:
    static constexpr int kAttempts = 3;

    // Two clocks on a port where nothing answers (a probe fails at once),
    // and a ledger of three attempts.
    static bool makeFolder(const QString &folder)
    {
        if (!TransferFixture::makeFolder(folder, 1, {{"1", "127.0.0.2-3", "hala", "Profil 1", ""}}))
            return false;
        auto opened = Ledger::openForWriting(FolderFiles(folder).ledger());
        if (!opened)
            return false;
        const auto run = opened->ledger->beginRun(LedgerAttempt::Kind::Send, QDateTime::currentDateTime());
        if (!run)
            return false;
        std::vector<LedgerAttempt> attempts;
        for (int i = 0; i < kAttempts; ++i) {
            LedgerAttempt a;
            a.runId = *run;
            a.address = QStringLiteral("127.0.0.%1").arg(2 + i % 2);
            a.rowAddress = QStringLiteral("127.0.0.2-3");
            a.profileNumber = 1;
            a.profileName = QStringLiteral("Profil 1");
            a.fingerprint = QByteArray(32, 'f');
            a.at = QDateTime::currentDateTime();
            attempts.push_back(a);
        }
        return opened->ledger->append(attempts).ok();
    }

    static qsizetype attemptsIn(const QString &folder)
    {
        const auto ledger = Ledger::openForReading(FolderFiles(folder).ledger());
        if (!ledger || !*ledger)
            return -1;
        const auto attempts = (*ledger)->attempts();
        return attempts ? attempts->size() : -1;
    }

    static QStringList movedAside(const QString &folder)
    {
        return QDir(folder).entryList({QStringLiteral("*") + QLatin1String(Ledger::kBrokenSuffix) + '*'});
    }

    // The start of the notice at a run's end of the records it could not
    // write (`count` of them), as the folder's text file words it.
    static QString notWritten(const QString &folder, int count)
    {
        const TextTable texts = TextTable::load(FolderFiles(folder).texts());
        return texts.entry(LedgerRecordsNotWritten)
            .section(QStringLiteral("%2"), 0, 0)
            .replace(QStringLiteral("%1"), QString::number(count));
    }

private slots:
    // The sqlite3 shell holds the write lock when a probe starts: the probe
    // runs with its records held, and writes them once the lock is gone;
    // a lock kept beyond its end leaves the ledger as it was, and says on
    // standard error what was not written. Both notices are in the
    // operator's Slovak, also with an original program's text file, which
    // has no such entries.
    void lockedByAnotherProgram_data()
    {
        QTest::addColumn<bool>("released");
        QTest::addColumn<bool>("originalTexts");
        QTest::newRow("released at the run's end") << true << false;
        QTest::newRow("held on") << false << false;
        QTest::newRow("held on, an original program's text file") << false << true;
    }
    void lockedByAnotherProgram()
    {
        QFETCH(bool, released);
        QFETCH(bool, originalTexts);
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        QVERIFY2(!shell.isEmpty(), "sqlite3 is missing (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        if (originalTexts)
            QVERIFY(TestFiles::writeBytes(FolderFiles(dir.path()).texts(), TransferFixture::originalTexts()));
        const TextTable texts = TextTable::load(FolderFiles(dir.path()).texts());
        const TextTable &slovak = TextTable::builtIn();
        for (const int entry : {LedgerUnwritable, LedgerRecordsKept, LedgerLocked, LedgerRecordsNotWritten})
            QCOMPARE(texts.entry(entry), slovak.entry(entry));
        QProcess holder;
        holder.start(shell, {FolderFiles(dir.path()).ledger()});
        QVERIFY(holder.waitForStarted());
        holder.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
        QVERIFY(holder.waitForBytesWritten(10000));
        while (!holder.readAllStandardOutput().contains("held"))
            QVERIFY(holder.waitForReadyRead(10000));

        QProcess cli;
        cli.setStandardInputFile(QProcess::nullDevice());
        cli.start(CliProcess::path(), {"probe", "--dir", dir.path()});
        QVERIFY(cli.waitForStarted());
        // The summary is the run's last report, before its last write.
        const QString summary = TransferFixture::texts().entry(SummaryAttempts);
        QByteArray out;
        while (!QString::fromUtf8(out).contains(summary)) {
            QVERIFY2(cli.waitForReadyRead(30000), out.constData());
            out += cli.readAllStandardOutput();
        }
        if (released) {
            holder.write("ROLLBACK;\n");
            QVERIFY(holder.waitForBytesWritten(10000));
        }
        QVERIFY(cli.waitForFinished(30000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        holder.write(".quit\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));

        QVERIFY(movedAside(dir.path()).isEmpty());
        QCOMPARE(attemptsIn(dir.path()), kAttempts + (released ? 2 : 0));
        // The run began waiting for the lock, and said so.
        const QString ledger = QDir::toNativeSeparators(FolderFiles(dir.path()).ledger());
        const QString waiting = texts.entry(LedgerUnwritable) + QStringLiteral(": ") +
            Wording::fill(texts.entry(LedgerRecordsKept),
                          {ledger + QStringLiteral(": ") + texts.entry(LedgerLocked)});
        QVERIFY2(QString::fromUtf8(out).contains(waiting), out.constData());
        QVERIFY2(err.contains(notWritten(dir.path(), 2)) != released, qPrintable(err));
    }

    // A disk without room: the ledger stays whole with what it held, and
    // the records of the run that could not be written are said. The room
    // runs out on a small file system of its own (root only), or at a
    // limit of the size any file of the process may grow to (anywhere).
    void fullDisk_data()
    {
        QTest::addColumn<bool>("smallDisk");
        QTest::newRow("small file system filled") << true;
        QTest::newRow("file size limit") << false;
    }
    void fullDisk()
    {
        QFETCH(bool, smallDisk);
        QTemporaryDir dir;
        SmallDisk disk(dir.path(), qint64 {16} * 1024 * 1024);
        if (smallDisk && !disk.works())
            QSKIP("no small file system can be mounted here");
        const QString folder = smallDisk ? disk.path() : dir.path();
        QVERIFY(makeFolder(folder));
        if (smallDisk)
            QVERIFY(disk.fill());
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        if (smallDisk) {
            process.start(CliProcess::path(), {"probe", "--dir", folder});
        } else {
            // Past the limit a write fails (EFBIG) rather than end the
            // process, the signal being ignored; the log and the list stay
            // below it, the ledger's files do not.
            const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
            QVERIFY(!prlimit.isEmpty());
            process.start(QStringLiteral("/bin/sh"),
                          {"-c", "trap '' XFSZ; exec \"$0\" --fsize=8192 \"$@\"", prlimit, CliProcess::path(),
                           "probe", "--dir", folder});
        }
        const auto run =
            CliProcess::finished(process, process.waitForStarted() && process.waitForFinished(60000));
        QVERIFY(run.exitCode > 0);
        QVERIFY2(run.err.contains(notWritten(folder, 2)), qPrintable(run.err));
        if (smallDisk)
            QVERIFY(disk.empty());
        QVERIFY(movedAside(folder).isEmpty());
        QCOMPARE(attemptsIn(folder), kAttempts);
        QVERIFY(Ledger::checkIntegrity(FolderFiles(folder).ledger()).ok());
    }

    // A monitoring user who may read the folder and nothing more: status
    // and history work, with the write-ahead log there (a run has the
    // ledger open) and without it.
    void readByAnotherUser_data()
    {
        QTest::addColumn<bool>("writerOpen");
        QTest::newRow("closed ledger") << false;
        QTest::newRow("a run has it open") << true;
    }
    void readByAnotherUser()
    {
        QFETCH(bool, writerOpen);
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (::geteuid() != 0 || setpriv.isEmpty())
            QSKIP("another user takes root and setpriv");
        const QFileDevice::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        QVERIFY(QFile::setPermissions(dir.path(), open));
        // A copy of the tool that the other user may run wherever the build
        // is (a checkout in root's home, say).
        QTemporaryDir bin;
        const QString cli = bin.filePath(QStringLiteral("tikvora-cli"));
        QVERIFY(QFile::copy(CliProcess::path(), cli));
        QVERIFY(QFile::setPermissions(bin.path(), open) && QFile::setPermissions(cli, open));
        std::unique_ptr<Ledger> writer;
        if (writerOpen) {
            auto opened = Ledger::openForWriting(FolderFiles(dir.path()).ledger());
            QVERIFY(opened && opened->waiting.isEmpty());
            writer = std::move(opened->ledger);
            QVERIFY(writer->beginRun(LedgerAttempt::Kind::Probe, QDateTime::currentDateTime()));
        }
        QCOMPARE(QFileInfo::exists(Ledger::companionNames(FolderFiles(dir.path()).ledger()).first()),
                 writerOpen);
        for (const char *command : {"status", "history"}) {
            QProcess process;
            process.setStandardInputFile(QProcess::nullDevice());
            process.start(setpriv,
                          {"--reuid=65534", "--regid=65534", "--clear-groups", cli, command, "--dir",
                           dir.path(), "--format", "csv"});
            const auto run =
                CliProcess::finished(process, process.waitForStarted() && process.waitForFinished(30000));
            QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(command + (": " + run.err)));
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
            // The header, then an address or an attempt a line.
            QCOMPARE(run.out.count('\n'), 1 + (QByteArrayView(command) == "status" ? 2 : kAttempts));
        }
        QVERIFY(movedAside(dir.path()).isEmpty());
    }

    // A termination signal during the purge of old attempts at a run's
    // start stops it after the slice under way: what it removed stays
    // removed, the rest is left for the next run, the ledger is whole.
    void signalStopsThePurge()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::makeFolder(dir.path(), 1, {{"1", "127.0.0.2", "hala", "Profil 1", ""}}));
        const QString path = FolderFiles(dir.path()).ledger();
        constexpr int kOld = Ledger::kPurgeSlice * 5;
        QVERIFY(EarlierLedger::makeLayoutOne(path, kOld));
        QProcess cli;
        cli.setStandardInputFile(QProcess::nullDevice());
        cli.start(CliProcess::path(), {"probe", "--dir", dir.path()});
        QVERIFY(cli.waitForStarted());
        // The run's first report comes just before the ledger is opened.
        while (cli.bytesAvailable() == 0)
            QVERIFY(cli.waitForReadyRead(30000));
        ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);

        QVERIFY(Ledger::checkIntegrity(path).ok());
        LedgerStranger reader(path, QStringLiteral("after"));
        const int old = reader.rows(QStringLiteral("SELECT count(*) FROM attempts WHERE description = 'old'"))
                            .value(0)
                            .toInt();
        QVERIFY2(old >= kOld - 2 * Ledger::kPurgeSlice && old < kOld, qPrintable(QString::number(old)));
        QCOMPARE(reader.rows(QStringLiteral("SELECT count(*) FROM attempts WHERE description = 'Hala'")),
                 QStringList {QStringLiteral("3")});
        QVERIFY(movedAside(dir.path()).isEmpty());
    }

    // A FIFO or a link to a device as the ledger is refused at once, by
    // the readers and by a run.
    void notAFileRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("fifo");
        for (const char *command : {"status", "history", "probe"}) {
            QTest::addRow("%s, FIFO", command) << command << true;
            QTest::addRow("%s, link to /dev/zero", command) << command << false;
        }
    }
    void notAFileRefused()
    {
        QFETCH(QString, command);
        QFETCH(bool, fifo);
        QTemporaryDir dir;
        QVERIFY(TransferFixture::makeFolder(dir.path(), 1, {{"1", "127.0.0.2", "hala", "Profil 1", ""}}));
        const QString path = FolderFiles(dir.path()).ledger();
        QVERIFY(fifo ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0
                     : QFile::link(QStringLiteral("/dev/zero"), path));
        const auto run = CliProcess::run({command, "--dir", dir.path()}, 20000);
        QVERIFY2(run.exitCode > 0, "it hung");
        const QString refusal = TransferFixture::texts().entry(NotARegularFileText);
        QVERIFY2((command == "probe" ? run.out : run.err).contains(refusal), qPrintable(run.out + run.err));
        // Left as it was.
        QCOMPARE(QFileInfo(path).isSymLink(), !fifo);
        QVERIFY(movedAside(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliLedgerAccess)
#include "TestCliLedgerAccess.moc"
