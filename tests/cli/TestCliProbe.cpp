#include "devices/DeviceList.h"
#include "platform/TextFile.h"
#include "simulator/ClockSimulator.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"

#include "CliProcess.h"
#include "support/LoopbackPeer.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include "support/TestFiles.h"

#include <memory>

using TestFiles::readBytes;

// tikvora-cli probe, run as a process against clocks on loopback addresses:
// what it prints, its exit status, the statuses it saves and what the clocks
// receive (nothing). Its folders hold no profile file.
class TestCliProbe : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        int exitCode = -1; // -1: it did not start, crashed or hung
        QStringList out; // lines
        QString err;
    };

    // Only a guard against a hang: every run here ends well before it.
    static constexpr int kHangGuardMs = 60000;

    // Runs probe while this thread's event loop serves the in-process clocks.
    static Run probe(const QStringList &arguments)
    {
        const CliProcess::Run ran =
            CliProcess::runServing(QStringList {"probe"} + arguments, {}, kHangGuardMs);
        Run run;
        run.exitCode = ran.exitCode;
        run.out = ran.out.split('\n', Qt::SkipEmptyParts);
        run.err = ran.err;
        return run;
    }

    // Texts, the port and the list, without profiles: (mark, address) per
    // row, each with the status "old".
    static bool makeFolder(const QString &folder, quint16 port, const QList<QPair<QString, QString>> &rows)
    {
        QList<TransferFixture::ListRow> listRows;
        for (const auto &[mark, address] : rows)
            listRows.append({mark, address, "", "Profil 1", "old"});
        return TransferFixture::makeFolder(folder, port, listRows, false);
    }

    QString t(int entry) const { return m_texts.entry(entry); }
    QString summary(int attempts, int failures) const
    {
        return TransferFixture::summaryLine(m_texts, attempts, failures);
    }

    TextTable m_texts;

private slots:
    void initTestCase() { m_texts = TransferFixture::texts(); }

    // A clock that answers (127.0.0.1), then the clock of the case; all on
    // one port. Nothing listens on 127.0.0.4; 127.0.0.5's queue is full.
    void exitStatusAndResults_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("all reachable") << "127.0.0.2" << t(Reachable) << 0;
        QTest::newRow("refused") << "127.0.0.4" << t(NotReachableRefused) << 1;
        QTest::newRow("no answer in time") << "127.0.0.5" << t(NotReachableTimedOut) << 1;
        // No host name at all (an empty label): refused before any look-up,
        // as by the check and the import.
        QTest::newRow("not a host name")
            << "a..b" << t(BadAddress) + ": " + Finding {AddressNotAName, {"a..b"}, {}, 0}.text(m_texts) << 1;
        QTest::newRow("bad address") << "0.0.0.0"
                                     << t(BadAddress) + ": " +
                Finding {AddressOfThisComputer, {"0.0.0.0"}, {}, 0}.text(m_texts)
                                     << 1;
    }
    void exitStatusAndResults()
    {
        QFETCH(QString, cell);
        QFETCH(QString, result);
        QFETCH(int, exitCode);
        std::unique_ptr<ClockSimulator> first;
        std::unique_ptr<ClockSimulator> second;
        std::unique_ptr<SilentListener> silent;
        for (int attempt = 0; attempt < 20 && !(silent && silent->filler.isValid()); ++attempt) {
            first = std::make_unique<ClockSimulator>();
            second = std::make_unique<ClockSimulator>();
            QVERIFY(first->listen(QHostAddress("127.0.0.1"), 0).ok());
            if (second->listen(QHostAddress("127.0.0.2"), first->port()).ok())
                silent = std::make_unique<SilentListener>("127.0.0.5", first->port());
        }
        QVERIFY(silent && silent->filler.isValid());
        QList<QByteArray> received;
        for (ClockSimulator *clock : {first.get(), second.get()})
            connect(clock, &ClockSimulator::connectionClosed, this,
                    [&received](int, const QStringList &, const QByteArray &bytes) { received << bytes; });

        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), first->port(), {{"1", "127.0.0.1"}, {"", "127.0.0.3"}, {"1", cell}}));
        const Run run = probe({"--dir", dir.path()});
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out,
                 (QStringList {t(ProbeStart), t(RunAddress) + " 127.0.0.1", t(Reachable),
                               t(RunAddress) + ' ' + cell, result, t(ProbeEnd),
                               summary(2, exitCode == 0 ? 0 : 1)}));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

        // The statuses are saved; the unmarked row keeps its own.
        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        QVERIFY(list.cell(DeviceList::StatusColumn, 1).endsWith(" -> " + t(Reachable)));
        QCOMPARE(list.cell(DeviceList::StatusColumn, 2), QStringLiteral("old"));
        QVERIFY(list.cell(DeviceList::StatusColumn, 3).endsWith(" -> " + result));
        const auto log = TextFile::read(dir.filePath("Tikvora.Log"));
        QVERIFY(log.ok());
        QCOMPARE(log->lines.size(), run.out.size());

        // Each clock reached was connected to and sent nothing.
        const int reached = exitCode == 0 ? 2 : 1;
        QTRY_COMPARE(received.size(), reached);
        QCOMPARE(received, QList<QByteArray>(reached, QByteArray()));
        QCOMPARE(first->connectionCount() + second->connectionCount(), reached);
        // Nor was any profile file read, or written.
        QCOMPARE(QDir(dir.path()).entryList({"Profile*"}, QDir::Files), QStringList());
    }

    // SIGTERM stops the run as the progress view's Stop does: the clock under
    // way (one that does not answer) finishes, the next is not tried, and
    // the statuses are saved.
    void terminationStopsTheRun()
    {
        ClockSimulator clock;
        std::unique_ptr<SilentListener> silent;
        for (int attempt = 0; attempt < 20 && !(silent && silent->filler.isValid()); ++attempt) {
            QVERIFY(clock.listen(QHostAddress("127.0.0.1"), 0).ok());
            silent = std::make_unique<SilentListener>("127.0.0.5", clock.port());
        }
        QVERIFY(silent && silent->filler.isValid());
        QTemporaryDir dir;
        // Three clocks that do not answer, a second each: the signal comes
        // during one of them, however slow this machine is.
        QVERIFY(makeFolder(dir.path(), clock.port(),
                           {{"1", "127.0.0.5"}, {"1", "127.0.0.5"}, {"1", "127.0.0.5"}, {"1", "127.0.0.1"}}));
        QProcess process;
        process.start(QStringLiteral(PORTABLE_DIR "/tikvora-cli"), {"probe", "--dir", dir.path()});
        QVERIFY(process.waitForStarted(5000));
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("127.0.0.5"),
                                 kHangGuardMs);
        process.terminate();
        QVERIFY(process.waitForFinished(kHangGuardMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        out += process.readAllStandardOutput();
        const QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        const qsizetype tried = (lines.size() - 5) / 2;
        QVERIFY2(tried >= 1 && tried < 3, qPrintable(lines.join('\n')));
        QStringList expected {t(ProbeStart)};
        for (qsizetype i = 0; i < tried; ++i)
            expected << t(RunAddress) + " 127.0.0.5" << t(NotReachableTimedOut);
        expected << t(ProbeStopped) << t(ProbeEnd) << summary(int(tried), int(tried))
                 << TransferFixture::notReachedLine(m_texts, 4 - tried);
        QCOMPARE(lines, expected);
        QCOMPARE(clock.connectionCount(), 0);
        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        QVERIFY(list.cell(DeviceList::StatusColumn, 1).endsWith(" -> " + t(NotReachableTimedOut)));
        QCOMPARE(list.cell(DeviceList::StatusColumn, 3), QStringLiteral("old"));
        QCOMPARE(list.cell(DeviceList::StatusColumn, 4), QStringLiteral("old"));
    }

    // A command line it cannot take changes nothing.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("connections 0")
            << QStringList {"--connections", "0"} << "--connections must be 1 to 64";
        QTest::newRow("connections not a number") << QStringList {"--connections", "x"} << "x";
        QTest::newRow("port not a number") << QStringList {"--port", "p"} << "p";
        QTest::newRow("an argument") << QStringList {"List.txt"} << "List.txt";
        QTest::newRow("send's own option") << QStringList {"--failed"} << "failed";
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), 1, {{"1", "127.0.0.1"}}));
        const QByteArray before = readBytes(dir.filePath("List.txt"));
        const Run run = probe(QStringList {"--dir", dir.path()} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("tikvora-cli probe: "), qPrintable(run.err));
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY2(run.err.endsWith("\nTry 'tikvora-cli probe --help' for more information.\n"),
                 qPrintable(run.err));
        QCOMPARE(readBytes(dir.filePath("List.txt")), before);
        QVERIFY(!QFile::exists(dir.filePath("Tikvora.Log")));
    }
};

QTEST_GUILESS_MAIN(TestCliProbe)
#include "TestCliProbe.moc"
