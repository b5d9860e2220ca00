#include "devices/DeviceList.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"
#include "transfer/PrenosTcp.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferLink.h"

#include "../support/TransferFixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
TransferTiming quick(int passPauseMs = 0)
{
    TransferTiming timing;
    timing.messagePauseMs = 0;
    timing.passPauseMs = passPauseMs;
    timing.pollMs = 10;
    return timing;
}
} // namespace

class TestPrenosTcp : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TextTable m_texts;
    ClockSimulator m_clock;

    // Rows 1.. of a list: (mark, address, profile number).
    static void fill(DeviceList &list, const QList<std::tuple<QString, QString, int>> &rows)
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
        const int before = m_clock.connectionCount();

        TPrenosTCP thread(host.link());
        thread.setTiming(quick());
        thread.start();
        QTest::qWait(100); // several polls without a request: no run
        QCOMPARE(started.count(), 0);

        host.requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QVERIFY(!host.sendRequested());
        QCOMPARE(started.count(), 1);
        QCOMPARE(finished.first(), (QVariantList {1, 0}));
        QCOMPARE(lines,
                 (QStringList {t(RunStart), t(RunAddress) + " 127.0.0.1  Profil 2", t(Sent), t(RunEnd),
                               t(SummaryAttempts) + " 1" + t(SummaryFailures) + " 0"}));
        for (QThread *thread : threads)
            QCOMPARE(thread, QThread::currentThread());
        QCOMPARE(statuses.count(), 1);
        QCOMPARE(statuses.first().at(0).toInt(), 1);
        const QString status = list.cell(DeviceList::StatusColumn, 1);
        QCOMPARE(status.size(), 23 + t(Sent).size());
        QVERIFY(status.endsWith(" -> " + t(Sent)));
        QCOMPARE(list.cell(DeviceList::StatusColumn, 2), QString());
        QTRY_COMPARE(m_clock.connectionCount(), before + 1);

        QTest::qWait(100); // the request was taken: no second run
        QCOMPARE(finished.count(), 1);
    }

    void sendsDuringARunGiveExactlyOneMoreRun()
    {
        DeviceList list;
        fill(list, {{"1", "127.0.0.1-3", 1}});
        TransferHost host(list, m_texts, m_dir.path(), {});
        host.setPort(m_clock.port());
        QSignalSpy started(&host, &TransferHost::runStarted);
        QSignalSpy finished(&host, &TransferHost::runFinished);
        TPrenosTCP thread(host.link());
        thread.setTiming(quick(150)); // a run of three addresses takes about half a second
        thread.start();

        host.requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        host.requestSend();
        QTest::qWait(50);
        host.requestSend();
        QCOMPARE(finished.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
        QTest::qWait(300);
        QCOMPARE(started.count(), 2);
        QCOMPARE(finished.count(), 2);
    }

    // The run works from the rows marked when it started; each status lands
    // on its own clock wherever its row has moved, and a removed clock's
    // status is dropped.
    void statusesFollowTheirClocks()
    {
        DeviceList list;
        fill(list, {{"1", "127.0.0.1", 1}, {"1", "127.0.0.1", 2}, {"1", "127.0.0.1", 3}});
        TransferHost host(list, m_texts, m_dir.path(), {});
        host.setPort(m_clock.port());
        QStringList lines;
        connect(&host, &TransferHost::logLine, this, [&](const QString &line) { lines << line; });
        QSignalSpy finished(&host, &TransferHost::runFinished);
        TPrenosTCP thread(host.link());
        thread.setTiming(quick(300));
        thread.start();

        host.requestSend();
        QTRY_VERIFY_WITH_TIMEOUT(lines.contains(t(Sent)), 5000);
        QCOMPARE(lines.count(t(Sent)), 1);
        // While the first clock is served: a row inserted on top, the third
        // clock removed, and the second clock's mark taken off.
        list.insertRow(1);
        list.setCell(DeviceList::AddressColumn, 1, "inserted");
        list.removeRow(4);
        list.setCell(DeviceList::MarkColumn, 3, "0");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);

        QCOMPARE(finished.first(), (QVariantList {3, 0}));
        QCOMPARE(list.rows(), 4);
        QCOMPARE(list.cell(DeviceList::StatusColumn, 1), QString());
        QVERIFY(list.cell(DeviceList::StatusColumn, 2).endsWith(t(Sent)));
        QVERIFY(list.cell(DeviceList::StatusColumn, 3).endsWith(t(Sent)));
        QCOMPARE(list.cell(DeviceList::AddressColumn, 3), QStringLiteral("127.0.0.1"));
        QCOMPARE(list.cell(DeviceList::ProfileColumn, 3), QStringLiteral("Profil 2"));
        QCOMPARE(lines.count(t(Sent)), 3);
    }

    // Closing the program during a run: the thread is told to stop and the
    // host, the list and the texts go at once. The thread must end soon and
    // touch none of them.
    void closingDuringARun_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("stop, then host destroyed") << true;
        QTest::newRow("host destroyed, no stop") << false;
    }
    void closingDuringARun()
    {
        QFETCH(bool, stopFirst);
        auto list = std::make_unique<DeviceList>();
        auto texts = std::make_unique<TextTable>(m_texts);
        fill(*list, {{"1", "127.0.0.1-20", 1}});
        auto host = std::make_unique<TransferHost>(*list, *texts, m_dir.path(), QString());
        host->setPort(m_clock.port());
        QSignalSpy started(host.get(), &TransferHost::runStarted);
        TPrenosTCP thread(host->link());
        TransferTiming timing;
        timing.pollMs = 10;
        thread.setTiming(timing); // the real pauses: a long run
        thread.start();
        host->requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        QTest::qWait(300); // inside the first pass

        QElapsedTimer timer;
        timer.start();
        if (stopFirst)
            thread.stop();
        host.reset();
        texts.reset();
        list.reset();
        QVERIFY(thread.wait(5000));
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        QTest::qWait(50); // reports still queued are dropped, not delivered
    }

    void stoppingAnIdleThread()
    {
        DeviceList list;
        TransferHost host(list, m_texts, m_dir.path(), {});
        TPrenosTCP thread(host.link());
        thread.start(); // the real poll interval
        QTest::qWait(50);
        QElapsedTimer timer;
        timer.start();
        thread.stop();
        QVERIFY(thread.wait(2000));
        QVERIFY(timer.elapsed() < 500);
    }

    // Destroying the thread object stops it and waits.
    void destroyingTheThreadStopsIt()
    {
        DeviceList list;
        fill(list, {{"1", "127.0.0.1-20", 1}});
        TransferHost host(list, m_texts, m_dir.path(), {});
        host.setPort(m_clock.port());
        QSignalSpy started(&host, &TransferHost::runStarted);
        QSignalSpy finished(&host, &TransferHost::runFinished);
        auto thread = std::make_unique<TPrenosTCP>(host.link());
        thread->setTiming(quick(100));
        thread->start();
        host.requestSend();
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
        QElapsedTimer timer;
        timer.start();
        thread.reset();
        QVERIFY(timer.elapsed() < 1500);
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPrenosTcp)
#include "TestPrenosTcp.moc"
