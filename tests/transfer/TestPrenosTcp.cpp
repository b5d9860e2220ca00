#include "devices/DeviceList.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"
#include "transfer/PrenosTcp.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferLink.h"
#include "transfer/TransferTexts.h"

#include "support/HeldPause.h"
#include "support/TransferFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
// Only a guard against a hang: the thread ends well before it.
constexpr int kHangGuardMs = 60000;

// Rows of a list: (mark, address, profile number).
using Rows = QList<std::tuple<QString, QString, int>>;

// Rows 1.. of a list.
void fill(DeviceList &list, const Rows &rows)
{
    list.setRows(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const auto &[mark, address, profile] = rows.at(i);
        list.setCell(DeviceList::MarkColumn, i + 1, mark);
        list.setCell(DeviceList::AddressColumn, i + 1, address);
        list.setCell(DeviceList::ProfileColumn, i + 1, QStringLiteral("Profil %1").arg(profile));
    }
    list.setHasRecords(true);
}

// The rows, their host on the main thread and the transfer thread, as most
// cases want them: the clock's port set, the log lines and the ends of runs
// recorded. Destroyed thread first, then the host, then the list, as the
// program does.
struct HostedList
{
    HostedList(const TextTable &texts, const QString &folder, quint16 port, const Rows &rows)
        : host(list, texts, folder, {}), finished(&host, &TransferHost::runFinished), thread(host.link())
    {
        fill(list, rows);
        host.setPort(port);
        QObject::connect(&host, &TransferHost::logLine, &host,
                         [this](const QString &line) { lines << line; });
    }

    // False when the thread does not come up.
    [[nodiscard]] bool start(std::shared_ptr<TransferPause> pause, const TransferTiming *timing = nullptr)
    {
        if (timing)
            thread.setTiming(*timing);
        thread.setPause(std::move(pause));
        thread.start();
        return QTest::qWaitFor([this] { return host.isThreadReady(); }, kHangGuardMs);
    }

    DeviceList list;
    QStringList lines;
    TransferHost host;
    QSignalSpy finished;
    TPrenosTCP thread;
};
} // namespace

// The transfer thread with its host on the main thread. The pauses are the
// test's own (HeldPause), so a run stops exactly where a test wants it and
// nothing depends on how fast the machine is.
class TestPrenosTcp : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TextTable m_texts;
    ClockSimulator m_clock;

    static void startThread(TPrenosTCP &thread, TransferHost &host, std::shared_ptr<TransferPause> pause)
    {
        thread.setPause(std::move(pause));
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(host.isThreadReady(), kHangGuardMs);
    }

    QString t(int entry) const { return m_texts.entry(entry); }

private slots:
    void initTestCase()
    {
        QVERIFY(TransferFixture::writeProfiles(m_dir.path()));
        m_texts = TransferFixture::texts();
        QVERIFY(m_clock.listen(QHostAddress::LocalHost, 0).ok());
    }

    void handOffOnTheMainThread()
    {
        DeviceList list;
        fill(list, {{"1", "127.0.0.1", 2}, {"0", "127.0.0.1", 1}});
        TransferHost host(list, m_texts, m_dir.path(), {});
        // The low 16 bits of the setting are the port.
        host.setPort(m_clock.port() + 65536);
        QStringList lines;
        QList<QThread *> threads;
        connect(&host, &TransferHost::logLine, this, [&](const QString &line) {
            lines << line;
            threads << QThread::currentThread();
        });
        QSignalSpy started(&host, &TransferHost::runStarted);
        QSignalSpy finished(&host, &TransferHost::runFinished);
        QSignalSpy statuses(&host, &TransferHost::statusChanged);
        QSignalSpy progress(&host, &TransferHost::progressChanged);
        const int before = m_clock.connectionCount();

        TPrenosTCP thread(host.link());
        startThread(thread, host, HeldPause::instant());
        // A thread without a request does nothing: there is no poll to wait for.
        QCOMPARE(started.count(), 0);
        QVERIFY(!host.isRunning());

        host.requestSend();
        QVERIFY(host.isRunning());
        QVERIFY(!host.sendRequested());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.first(), (QVariantList {1, 0}));
        QCOMPARE(lines,
                 (QStringList {t(RunStart), t(RunAddress) + " 127.0.0.1  Profil 2", t(Sent), t(RunEnd),
                               TransferFixture::summaryLine(m_texts, 1, 0)}));
        for (QThread *thread : threads)
            QCOMPARE(thread, QThread::currentThread());
        QCOMPARE(statuses.count(), 1);
        QCOMPARE(statuses.first().at(0).toInt(), 1);
        const QString status = list.cell(DeviceList::StatusColumn, 1);
        QCOMPARE(status.size(), 23 + t(Sent).size());
        QVERIFY(status.endsWith(" -> " + t(Sent)));
        QCOMPARE(list.cell(DeviceList::StatusColumn, 2), QString());
        // Progress: none done of one at the start, then one done.
        QCOMPARE(progress.first(), (QVariantList {qint64(0), qint64(0), qint64(1)}));
        QCOMPARE(progress.last(), (QVariantList {qint64(1), qint64(0), qint64(1)}));
        QTRY_COMPARE(m_clock.connectionCount(), before + 1);

        // The request was taken: no second run.
        QVERIFY(!host.isRunning());
        QVERIFY(!host.sendRequested());
        QCOMPARE(host.lastFailedRows(), std::optional<QList<quint64>>(QList<quint64>()));
    }

    // A send asked for before the thread is there waits for it.
    void aRequestWaitsForTheThread()
    {
        DeviceList list;
        TransferHost host(list, m_texts, m_dir.path(), {});
        QSignalSpy finished(&host, &TransferHost::runFinished);
        host.requestSend();
        QVERIFY(host.sendRequested());
        QVERIFY(!host.isRunning());
        TPrenosTCP thread(host.link());
        thread.setPause(HeldPause::instant());
        thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
        QVERIFY(!host.sendRequested());
    }

    void sendsDuringARunGiveExactlyOneMoreRun()
    {
        HostedList run(m_texts, m_dir.path(), m_clock.port(), {{"1", "127.0.0.1-3", 1}});
        auto &[list, lines, host, finished, thread] = run;
        QSignalSpy started(&host, &TransferHost::runStarted);
        const auto pause = HeldPause::holdingAll();
        QVERIFY(run.start(pause));

        host.requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs); // inside the first run
        host.requestSend();
        host.requestSend();
        // The start's report may still be on its way from the thread.
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kHangGuardMs);
        pause->setHolding(false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kHangGuardMs);
        QVERIFY(!host.isRunning());
        QVERIFY(!host.sendRequested());
        QCOMPARE(started.count(), 2);
    }

    // A send and a connection test asked for during a run: the later one is
    // the one run that follows. A test leaves the failed clocks of the last
    // send as they were.
    void theLaterRequestDuringARunIsTheNextRun_data()
    {
        QTest::addColumn<bool>("probeLast");
        QTest::newRow("send, then test") << true;
        QTest::newRow("test, then send") << false;
    }
    void theLaterRequestDuringARunIsTheNextRun()
    {
        QFETCH(bool, probeLast);
        // A send fails on both: profile 11 is none of the ten, and nothing
        // listens on 127.0.0.9. A test, which reads no profile, on the second.
        HostedList run(m_texts, m_dir.path(), m_clock.port(),
                       {{"1", "127.0.0.1", 11}, {"1", "127.0.0.9", 1}});
        auto &[list, lines, host, finished, thread] = run;
        const auto pause = HeldPause::holdingAll();
        QVERIFY(run.start(pause));

        host.requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs); // inside the first run
        if (probeLast) {
            host.requestSend();
            host.requestProbe();
            QVERIFY(host.probeRequested() && !host.sendRequested());
        } else {
            host.requestProbe();
            host.requestSend();
            QVERIFY(host.sendRequested() && !host.probeRequested());
        }
        pause->setHolding(false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kHangGuardMs);
        QVERIFY(!host.isRunning());
        QVERIFY(!host.sendRequested() && !host.probeRequested());
        // Start, two addresses with their results, end, summary; the send's
        // refused clock says why on a line of its own.
        QCOMPARE(lines.size(), probeLast ? 15 : 16);
        QCOMPARE(lines.at(0), t(RunStart));
        QCOMPARE(lines.at(8), probeLast ? t(ProbeStart) : t(RunStart));
        // The failed clocks are the send's, whichever ran last.
        QCOMPARE(host.lastFailedRows(),
                 std::optional<QList<quint64>>(QList<quint64> {list.record(1).id, list.record(2).id}));
        QVERIFY(list.cell(DeviceList::StatusColumn, 1)
                    .endsWith(probeLast ? t(Reachable) : t(UnknownProfile) + ": \"Profil 11\""));
        QVERIFY(list.cell(DeviceList::StatusColumn, 2)
                    .endsWith(probeLast ? t(NotReachableRefused) : t(ConnectFailed)));
    }

    // A stop drops a connection test asked for during the run.
    void stopDropsARequestedTest()
    {
        HostedList run(m_texts, m_dir.path(), m_clock.port(), {{"1", "127.0.0.1-3", 1}});
        auto &[list, lines, host, finished, thread] = run;
        const auto pause = HeldPause::holdingAll();
        QVERIFY(run.start(pause));
        host.requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
        host.requestProbe();
        host.requestStop();
        QVERIFY(!host.probeRequested());
        pause->setHolding(false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
        // A run that followed would have been handed over as this one ended.
        QVERIFY(!host.isRunning());
    }

    // The run works from the rows marked when it started; each status lands
    // on its own clock wherever its row has moved, and a removed clock's
    // status is dropped. With several connections the reports of the clocks
    // under way come grouped, after the edits.
    void statusesFollowTheirClocks_data()
    {
        QTest::addColumn<int>("connections");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("two at a time") << 2;
    }
    void statusesFollowTheirClocks()
    {
        QFETCH(int, connections);
        // The clocks under way when the operator edits, and two more.
        const int clocks = connections + 2;
        Rows rows;
        for (int profile = 1; profile <= clocks; ++profile)
            rows << std::tuple {QStringLiteral("1"), QStringLiteral("127.0.0.1"), profile};
        HostedList run(m_texts, m_dir.path(), m_clock.port(), rows);
        auto &[list, lines, host, finished, thread] = run;
        host.setConnections(connections);
        QSignalSpy statuses(&host, &TransferHost::statusChanged);
        const TransferTiming timing;
        const auto pause = HeldPause::holdingLength(timing.passPauseMs);
        QVERIFY(run.start(pause, &timing));

        host.requestSend();
        // After the first clocks, before the others.
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), connections, kHangGuardMs);
        QTRY_COMPARE(lines.count(t(Sent)), connections);
        QTRY_COMPARE(statuses.count(), connections);
        // Meanwhile: a row inserted on top, the last clock removed, and the
        // next clock's mark taken off.
        list.insertRow(1);
        list.setCell(DeviceList::AddressColumn, 1, "inserted");
        list.removeRow(clocks + 1);
        list.setCell(DeviceList::MarkColumn, connections + 2, "0");
        pause->setHolding(false);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);

        QCOMPARE(finished.first(), (QVariantList {clocks, 0}));
        QCOMPARE(list.rows(), clocks + 1);
        QCOMPARE(list.cell(DeviceList::StatusColumn, 1), QString());
        for (int row = 2; row <= clocks; ++row) {
            QVERIFY(list.cell(DeviceList::StatusColumn, row).endsWith(t(Sent)));
            QCOMPARE(list.cell(DeviceList::ProfileColumn, row), QStringLiteral("Profil %1").arg(row - 1));
        }
        QCOMPARE(list.cell(DeviceList::AddressColumn, connections + 2), QStringLiteral("127.0.0.1"));
        // Every clock was sent to; the removed one's status reached no row.
        QCOMPARE(lines.count(t(Sent)), clocks);
        QCOMPARE(statuses.count(), clocks - 1);
        QList<int> rowsChanged;
        for (const QList<QVariant> &status : std::as_const(statuses))
            rowsChanged << status.at(0).toInt();
        std::sort(rowsChanged.begin(), rowsChanged.end());
        QList<int> expected;
        for (int row = 1; row <= connections; ++row)
            expected << row; // reported before the insert
        expected << connections + 2; // after it
        QCOMPARE(rowsChanged, expected);
    }

    // The progress view's stop: the clock under way finishes, none starts
    // after it, and the run ends with the stopped report and the summary; a
    // send asked for meanwhile is dropped.
    void stopFromTheHost()
    {
        HostedList run(m_texts, m_dir.path(), m_clock.port(),
                       {{"1", "127.0.0.1", 1}, {"1", "127.0.0.9", 2}, {"1", "127.0.0.1", 3}});
        auto &[list, lines, host, finished, thread] = run;
        const TransferTiming timing;
        const auto pause = HeldPause::holdingLength(timing.passPauseMs);
        QVERIFY(run.start(pause, &timing));

        host.requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs); // after the first clock
        pause->releaseAll();
        // The second clock is refused; stop while it rests.
        QTRY_VERIFY_WITH_TIMEOUT(pause->held() == 1 && lines.contains(t(ConnectFailed)), kHangGuardMs);
        host.requestSend();
        host.requestStop();
        QVERIFY(!host.sendRequested());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kHangGuardMs);
        QCOMPARE(finished.first(), (QVariantList {2, 1}));
        QCOMPARE(lines.mid(lines.size() - 4),
                 (QStringList {TransferTexts::text(m_texts, RunStopped), t(RunEnd),
                               TransferFixture::summaryLine(m_texts, 2, 1),
                               TransferFixture::notReachedLine(m_texts, 1)}));
        QCOMPARE(host.lastFailedRows(), std::optional<QList<quint64>>(QList<quint64> {list.rowId(2)}));
        QVERIFY(!host.isRunning());
        QCOMPARE(list.cell(DeviceList::StatusColumn, 3), QString());
    }

    // Closing the program during a run: the host, the list and the texts go
    // while the run waits in a pause. The thread ends, reaches none of them,
    // and the log file holds every line reported, whole, and the run's end.
    void closingDuringARun_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::addColumn<int>("connections");
        QTest::newRow("stop, then host destroyed") << true << 1;
        QTest::newRow("host destroyed, no stop") << false << 1;
        // Each clock under way has its address line held back in its group.
        QTest::newRow("three at a time, host destroyed") << false << 3;
    }
    void closingDuringARun()
    {
        QFETCH(bool, stopFirst);
        QFETCH(int, connections);
        QTemporaryDir folder;
        const QString log = folder.filePath("Tikvora.Log");
        // The list stays, to show that nothing reaches it after the close.
        DeviceList list;
        if (connections == 1)
            fill(list, {{"1", "127.0.0.1-20", 1}});
        else
            fill(list, Rows(connections + 2, {"1", "127.0.0.1", 1}));
        auto texts = std::make_unique<TextTable>(m_texts);
        auto host = std::make_unique<TransferHost>(list, *texts, m_dir.path(), log);
        host->setPort(m_clock.port());
        host->setConnections(connections);
        QSignalSpy started(host.get(), &TransferHost::runStarted);
        QSignalSpy changed(&list, &DeviceList::dataChanged);
        const auto pause = HeldPause::holdingAll();
        TPrenosTCP thread(host->link());
        startThread(thread, *host, pause);
        host->requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kHangGuardMs);
        // Inside the first message of each clock under way.
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), connections, kHangGuardMs);

        if (stopFirst)
            thread.stop();
        host.reset();
        texts.reset();
        QVERIFY(thread.wait(kHangGuardMs));
        // Reports still queued are dropped with the host, not delivered.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(list.cell(DeviceList::StatusColumn, 1), QString());
        QCOMPARE(pause->held(), 0);
        const auto file = TextFile::read(log);
        QVERIFY(file.ok());
        // Newest first: the clocks not reached, the summary, the end and the
        // stopped report that the close wrote, then the run's own lines.
        QCOMPARE(file->lines.size(), connections + 5);
        QVERIFY(file->lines.at(0).endsWith(
            " -> " + TransferFixture::notReachedLine(m_texts, connections == 1 ? 19 : 2)));
        QVERIFY(file->lines.at(2).endsWith(" -> " + t(RunEnd)));
        QVERIFY(file->lines.at(3).endsWith(" -> " + TransferTexts::text(m_texts, RunStopped)));
        for (int i = 0; i < connections; ++i)
            QVERIFY(file->lines.at(4 + i).endsWith(" -> " + t(RunAddress) + " 127.0.0.1  Profil 1"));
        QVERIFY(file->lines.last().endsWith(" -> " + t(RunStart)));
        QTRY_COMPARE(m_clock.openCount(), 0); // its connection was dropped
    }

    void stoppingAnIdleThread()
    {
        DeviceList list;
        TransferHost host(list, m_texts, m_dir.path(), {});
        TPrenosTCP thread(host.link());
        startThread(thread, host, HeldPause::holdingAll());
        thread.stop();
        QVERIFY(thread.wait(kHangGuardMs));
        QCoreApplication::processEvents();
        QVERIFY(!host.isThreadReady());
    }

    // Destroying the thread object stops it and waits; the run is cut short
    // and its end never reported.
    void destroyingTheThreadStopsIt()
    {
        DeviceList list;
        fill(list, {{"1", "127.0.0.1-20", 1}});
        TransferHost host(list, m_texts, m_dir.path(), {});
        host.setPort(m_clock.port());
        QSignalSpy finished(&host, &TransferHost::runFinished);
        const auto pause = HeldPause::holdingAll();
        auto thread = std::make_unique<TPrenosTCP>(host.link());
        startThread(*thread, host, pause);
        host.requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
        thread.reset();
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
        QVERIFY(!host.isRunning());
        QVERIFY(!host.isThreadReady());
    }
};

QTEST_GUILESS_MAIN(TestPrenosTcp)
#include "TestPrenosTcp.moc"
