#include "simulator/ClockSimulator.h"
#include "texts/TextEntry.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferTexts.h"

#include "../support/LoopbackPeer.h"
#include "../support/TransferFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

using TransferFixture::Recorder;

namespace {
const QDateTime kNow(QDate(2025, 2, 1), QTime(9, 5, 3));
const QString kStamp = QStringLiteral("01.02.2025 09:05:03 -> ");

// Simulated clocks on several loopback addresses, all on one port (a run
// contacts every clock on the same port).
class Clocks : public QObject
{
public:
    bool listen(const QStringList &addresses)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            m_clocks.clear();
            quint16 port = 0;
            bool all = true;
            for (const QString &address : addresses) {
                auto clock = std::make_unique<ClockSimulator>();
                if (!clock->listen(QHostAddress(address), port).ok()) {
                    all = false;
                    break;
                }
                port = clock->port();
                connect(clock.get(), &ClockSimulator::connectionClosed, this,
                        [this, address](int, const QStringList &, const QByteArray &bytes) {
                            m_received << qMakePair(address, bytes);
                        });
                m_clocks.push_back(std::move(clock));
            }
            if (all) {
                m_port = port;
                return true;
            }
        }
        return false;
    }
    quint16 port() const { return m_port; }
    // (address, bytes) of every connection that has ended, in order.
    QList<QPair<QString, QByteArray>> received() const { return m_received; }
    int connections() const
    {
        int count = 0;
        for (const auto &clock : m_clocks)
            count += clock->connectionCount();
        return count;
    }

private:
    std::vector<std::unique_ptr<ClockSimulator>> m_clocks;
    QList<QPair<QString, QByteArray>> m_received;
    quint16 m_port = 0;
};

DeviceRecord record(quint64 id, const QString &address, int profile = 1, const QString &mark = "1")
{
    return DeviceRecord {id, mark, address, QStringLiteral("Profil %1").arg(profile)};
}

TransferTiming fastTiming()
{
    TransferTiming timing;
    timing.messagePauseMs = 0;
    timing.passPauseMs = 0;
    timing.connectTimeoutMs = 1000;
    timing.pollMs = 10;
    return timing;
}

// Runs on a thread of its own, as in the program, while this thread's event
// loop serves the simulated clocks.
TransferSummary runAside(TransferRun &run, int limitMs = 30000)
{
    TransferSummary summary;
    std::unique_ptr<QThread> thread(QThread::create([&] { summary = run.run(); }));
    thread->start();
    QElapsedTimer timer;
    timer.start();
    while (!thread->isFinished() && timer.elapsed() < limitMs)
        QTest::qWait(5);
    thread->wait();
    return summary;
}
} // namespace

class TestTransferRun : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TextTable m_texts;

    QString t(int entry) const { return m_texts.entry(entry); }
    QString address(const QString &address, int profile = 1) const
    {
        return t(RunAddress) + ' ' + address + "  " + QStringLiteral("Profil %1").arg(profile);
    }
    QString summary(int attempts, int failures) const
    {
        return t(SummaryAttempts) + ' ' + QString::number(attempts) + t(SummaryFailures) + ' ' +
            QString::number(failures);
    }
    TransferOrder order(QList<DeviceRecord> records, const QString &logPath = {}) const
    {
        return TransferOrder {std::move(records), m_texts, m_dir.path(), logPath};
    }
    static void prepare(TransferRun &run, quint16 port, const TransferTiming &timing = fastTiming())
    {
        run.setTiming(timing);
        run.setPortSource([port] { return port; });
        run.setClock([] { return kNow; });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(TransferFixture::writeProfiles(m_dir.path()));
        m_texts = TransferFixture::texts();
        QCOMPARE(t(RunStart), QStringLiteral("Začiatok prenosu"));
    }

    void noMarkedRowGivesStartEndAndSummary()
    {
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1", 1, "0")}), recorder);
        prepare(run, 1);
        const auto result = run.run();
        QCOMPARE(recorder.events(), (QStringList {t(RunStart), t(RunEnd), summary(0, 0)}));
        QCOMPARE(summary(0, 0), QStringLiteral("Počet pokusov: 0, chýb: 0"));
        QCOMPARE(result.attempts, 0);
        QVERIFY(!result.stopped);
    }

    void clockThatAnswers()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.2"}));
        Recorder recorder;
        TransferRun run(order({record(7, "127.0.0.2", 3)}), recorder);
        prepare(run, clocks.port());
        const auto result = runAside(run);
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart), address("127.0.0.2", 3), t(Sent), "status 7: " + kStamp + t(Sent),
                               t(RunEnd), summary(1, 0)}));
        QCOMPARE(result.attempts, 1);
        QCOMPARE(result.failures, 0);
        QTRY_COMPARE(clocks.received().size(), 1);
        QCOMPARE(clocks.received().first().second, TransferFixture::bytesOf(3));
    }

    void rangeAndMarks()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
        Recorder recorder;
        TransferRun run(
            order({record(1, "127.0.0.1-3", 2), record(2, "127.0.0.1", 1, "1 "),
                   record(3, "127.0.0.1", 1, "x"), record(4, "127.0.0.1", 1, ""), record(5, "127.0.0.3", 4)}),
            recorder);
        prepare(run, clocks.port());
        const auto result = runAside(run);
        const QString sentStatus = kStamp + t(Sent);
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart), address("127.0.0.1", 2), t(Sent), "status 1: " + sentStatus,
                               address("127.0.0.2", 2), t(Sent), "status 1: " + sentStatus,
                               address("127.0.0.3", 2), t(Sent), "status 1: " + sentStatus,
                               address("127.0.0.3", 4), t(Sent), "status 5: " + sentStatus, t(RunEnd),
                               summary(4, 0)}));
        QCOMPARE(result.attempts, 4);
        QTRY_COMPARE(clocks.received().size(), 4);
        const QList<QPair<QString, QByteArray>> expected {{"127.0.0.1", TransferFixture::bytesOf(2)},
                                                          {"127.0.0.2", TransferFixture::bytesOf(2)},
                                                          {"127.0.0.3", TransferFixture::bytesOf(2)},
                                                          {"127.0.0.3", TransferFixture::bytesOf(4)}};
        QCOMPARE(clocks.received(), expected);
    }

    // A clock that cannot be sent its own configuration is not contacted at
    // all: it counts as a failure and the log line and status say why.
    void clockNotContacted_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("profileName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown profile") << "127.0.0.1"
                                         << "Profil 11"
                                         << "Neznámy profil: \"Profil 11\"";
        QTest::newRow("profile name in other case") << "127.0.0.1"
                                                    << "profil 1"
                                                    << "Neznámy profil: \"profil 1\"";
        QTest::newRow("profile name with a trailing blank") << "127.0.0.1"
                                                            << "Profil 1 "
                                                            << "Neznámy profil: \"Profil 1 \"";
        QTest::newRow("range end not a number") << "127.0.0.1-x"
                                                << "Profil 1"
                                                << "Chybná adresa: 'x' is not a valid integer value";
        QTest::newRow("range start not a number") << "127.0.0.a-3"
                                                  << "Profil 1"
                                                  << "Chybná adresa: 'a' is not a valid integer value";
        // These used to reach the simulated clock on this computer.
        QTest::newRow("new record's address 0.0.0.0")
            << "0.0.0.0"
            << "Profil 1"
            << "Chybná adresa: '0.0.0.0' is not a clock's address but this computer's";
        QTest::newRow("NUL after the address")
            << QStringLiteral("127.0.0.1") + QChar(0) + QStringLiteral("x") << "Profil 1"
            << "Chybná adresa: the address holds the control character U+0000";
        QTest::newRow("range end above 255") << "127.0.0.1-100000"
                                             << "Profil 1"
                                             << "Chybná adresa: the range end 100000 is above 255";
    }
    void clockNotContacted()
    {
        QFETCH(QString, cell);
        QFETCH(QString, profileName);
        QFETCH(QString, reason);
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(order({DeviceRecord {9, "1", cell, profileName}, record(10, "127.0.0.1", 1)}),
                        recorder);
        prepare(run, clocks.port());
        const auto result = runAside(run);
        const QString line = t(RunAddress) + ' ' + cell + "  " + profileName;
        QCOMPARE(recorder.events().mid(0, 4),
                 (QStringList {t(RunStart), line, reason, "status 9: " + kStamp + reason}));
        // The run goes on with the next clock.
        QCOMPARE(recorder.events().mid(4),
                 (QStringList {address("127.0.0.1"), t(Sent), "status 10: " + kStamp + t(Sent), t(RunEnd),
                               summary(2, 1)}));
        QCOMPARE(result.failures, 1);
        QTRY_COMPARE(clocks.connections(), 1);
    }

    void profileFileThatCannotBeUsed_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "Profil sa nedá načítať: Cannot open file \"";
        QStringList lines = TransferFixture::profile(5).toLines();
        lines[100] = "abc";
        QTest::newRow("brightness not a number") << TextFile::joinLines(lines).toLatin1()
                                                 << "Profil sa nedá načítať: File \"Profile5.txt\", line "
                                                    "101: 'abc' is not a valid decimal integer";
        QTest::newRow("too short") << TextFile::joinLines(lines.mid(0, 50)).toLatin1()
                                   << "Profil sa nedá načítať: File \"Profile5.txt\", line";
    }
    void profileFileThatCannotBeUsed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(TransferFixture::writeProfiles(folder.path()));
        const QString path = ProfileFile::path(folder.path(), 5);
        QFile::remove(path);
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(TransferOrder {{record(3, "127.0.0.1", 5)}, m_texts, folder.path(), {}}, recorder);
        prepare(run, clocks.port());
        const auto result = runAside(run);
        const QStringList events = recorder.events();
        QCOMPARE(events.size(), 6);
        QVERIFY2(events.at(2).startsWith(reason), qPrintable(events.at(2)));
        QCOMPARE(events.at(3), "status 3: " + kStamp + events.at(2));
        QCOMPARE(result.failures, 1);
        QCOMPARE(clocks.connections(), 0);
    }

    void lastMatchingProfileNameWins()
    {
        QTemporaryDir folder;
        QVERIFY(TransferFixture::writeProfiles(folder.path()));
        const QString ini = folder.filePath("texts.ini");
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[MAIN]\r\nT49=Same\r\nT52=Same\r\nT53=Other\r\nT77=ok\r\n");
        file.close();
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(
            TransferOrder {
                {DeviceRecord {1, "1", "127.0.0.1", "Same"}}, TextTable::load(ini), folder.path(), {}},
            recorder);
        prepare(run, clocks.port());
        runAside(run);
        QTRY_COMPARE(clocks.received().size(), 1);
        QCOMPARE(clocks.received().first().second, TransferFixture::bytesOf(4));
        // Texts missing from the table: the report parts that are not texts remain.
        QCOMPARE(recorder.lines(), (QStringList {"", " 127.0.0.1  Same", "ok", "", " 1 0"}));
    }

    void refusedClockAndTheRunGoesOn()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.4"), record(2, "127.0.0.1")}), recorder);
        prepare(run, clocks.port());
        const auto result = runAside(run);
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart), address("127.0.0.4"), t(ConnectFailed),
                               "status 1: " + kStamp + t(ConnectFailed), address("127.0.0.1"), t(Sent),
                               "status 2: " + kStamp + t(Sent), t(RunEnd), summary(2, 1)}));
        QCOMPARE(result.failures, 1);
    }

    void unansweredClockTimesOut()
    {
        SilentListener silent("127.0.0.5");
        QVERIFY(silent.filler.isValid());
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.5")}), recorder);
        TransferTiming timing = fastTiming();
        timing.connectTimeoutMs = 300;
        prepare(run, silent.listener.port(), timing);
        QElapsedTimer timer;
        timer.start();
        const auto result = runAside(run);
        QVERIFY(timer.elapsed() >= 300);
        QCOMPARE(recorder.lines().mid(2, 1), QStringList {t(ConnectFailed)});
        QCOMPARE(result.failures, 1);
    }

    // A write that fails is no success: the platform's message, then the
    // failure in the log and the status.
    void peerThatResetsAtOnce()
    {
        VanishingPeer peer("127.0.0.6", 0, true);
        QVERIFY(peer.isListening());
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.6")}), recorder);
        TransferTiming timing = fastTiming();
        timing.messagePauseMs = 300; // time for the reset to arrive between messages
        prepare(run, peer.port(), timing);
        const auto result = runAside(run);
        const QStringList lines = recorder.lines();
        const QString notSent = TransferTexts::text(m_texts, NotSent);
        QCOMPARE(lines.first(), t(RunStart));
        QCOMPARE(lines.at(1), address("127.0.0.6"));
        const qsizetype result77 = lines.indexOf(notSent);
        QVERIFY2(result77 >= 3 && result77 <= 5, qPrintable(lines.join('\n')));
        for (qsizetype i = 2; i < result77; ++i)
            QCOMPARE(lines.at(i), QStringLiteral("The remote host closed the connection"));
        QVERIFY(!lines.contains(t(Sent)));
        QCOMPARE(recorder.statuses(), (QList<QPair<quint64, QString>> {{1, kStamp + notSent}}));
        QCOMPARE(lines.last(), summary(1, 1));
        QCOMPARE(result.failures, 1);
    }

    void peerThatSendsBytesBack()
    {
        LoopbackListener listener("127.0.0.7");
        LoopbackSocket::Received received;
        std::thread peer([&] {
            LoopbackSocket socket = listener.accept(5000);
            socket.send("hello, I am a clock with something to say");
            received = socket.receiveAll(10000);
        });
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.7", 2)}), recorder);
        TransferTiming timing = fastTiming();
        timing.messagePauseMs = 50;
        prepare(run, listener.port(), timing);
        const auto result = runAside(run);
        peer.join();
        QCOMPARE(result.failures, 0);
        QCOMPARE(recorder.lines().at(2), t(Sent));
        QCOMPARE(received.bytes, TransferFixture::bytesOf(2));
        QVERIFY(received.ended);
        QVERIFY(!received.reset);
    }

    void portIsReadForEveryConnection()
    {
        Clocks first;
        Clocks second;
        QVERIFY(first.listen({"127.0.0.1"}));
        QVERIFY(second.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1"), record(2, "127.0.0.1")}), recorder);
        prepare(run, 0);
        std::atomic<int> calls {0};
        const quint16 ports[] = {first.port(), second.port()};
        run.setPortSource([&] { return ports[std::min(calls++, 1)]; });
        runAside(run);
        QTRY_COMPARE(first.received().size(), 1);
        QTRY_COMPARE(second.received().size(), 1);
    }

    void logFileNewestFirst()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        const QString log = folder.filePath("Tikvora.Log");
        QVERIFY(QFile(log).open(QIODevice::WriteOnly)); // an empty earlier log
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1")}, log), recorder);
        prepare(run, clocks.port());
        runAside(run);
        const auto file = TextFile::read(log);
        QVERIFY(file.ok());
        QStringList expected {summary(1, 0), t(RunEnd), t(Sent), address("127.0.0.1"), t(RunStart)};
        for (QString &line : expected)
            line.prepend(kStamp);
        QCOMPARE(file->lines, expected);
        QCOMPARE(recorder.lines().size(), 5);
    }

    void logFileThatCannotBeWrittenIsShownOnce()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        const QString log = folder.filePath("no-such-folder/Tikvora.Log");
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1"), record(2, "127.0.0.9")}, log), recorder);
        prepare(run, clocks.port());
        const auto result = runAside(run);
        const QStringList lines = recorder.lines();
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.at(0), t(RunStart));
        QVERIFY2(lines.at(1).startsWith(TransferTexts::text(m_texts, LogUnwritable) + ": "),
                 qPrintable(lines.at(1)));
        QCOMPARE(lines.mid(2),
                 (QStringList {address("127.0.0.1"), t(Sent), address("127.0.0.9"), t(ConnectFailed),
                               t(RunEnd), summary(2, 1)}));
        QCOMPARE(recorder.statuses().size(), 2);
        QCOMPARE(result.attempts, 2);
    }

    void stopEndsTheRunBeforeTheNextAddress()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1-5")}), recorder);
        prepare(run, clocks.port());
        run.setStopCheck([&] { return recorder.lines().contains(t(Sent)); });
        const auto result = runAside(run);
        QVERIFY(result.stopped);
        QCOMPARE(result.attempts, 1);
        QCOMPARE(recorder.lines(), (QStringList {t(RunStart), address("127.0.0.1"), t(Sent)}));
    }

    void stopCutsThePausesShort()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1")}), recorder);
        TransferTiming timing;
        timing.messagePauseMs = 5000;
        timing.passPauseMs = 5000;
        prepare(run, clocks.port(), timing);
        QElapsedTimer timer;
        timer.start();
        run.setStopCheck([&] { return timer.elapsed() > 200; });
        const auto result = runAside(run);
        QVERIFY(result.stopped);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    // The pauses the clocks need: 3 x 200 ms around the messages and
    // 1000 ms after the clock.
    void realPacing()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1")}), recorder);
        prepare(run, clocks.port(), TransferTiming());
        QElapsedTimer timer;
        timer.start();
        const auto result = runAside(run);
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(result.failures, 0);
        QVERIFY2(elapsed >= 1600 && elapsed < 2600, qPrintable(QString::number(elapsed)));
    }

    void builtInTextsMatchTheDeliveredFile()
    {
        for (int entry : {UnknownProfile, ProfileUnreadable, BadAddress, NotSent, LogUnwritable}) {
            QVERIFY(!TransferTexts::builtIn(entry).isEmpty());
            QCOMPARE(t(entry), TransferTexts::builtIn(entry));
            QCOMPARE(TransferTexts::text(TextTable(), entry), TransferTexts::builtIn(entry));
        }
        QCOMPARE(TransferTexts::text(TextTable(), Sent), QString());
    }
};

QTEST_GUILESS_MAIN(TestTransferRun)
#include "TestTransferRun.moc"
