#include "ledger/Ledger.h"
#include "platform/Wording.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileLines.h"
#include "simulator/ClockSimulator.h"
#include "support/EnglishTexts.h"
#include "texts/TextEntry.h"
#include "transfer/TransferLedger.h"
#include "transfer/TransferLog.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferTexts.h"

#include "support/FakeLookup.h"
#include "support/HeldPause.h"
#include "support/LedgerStranger.h"
#include "support/LoopbackPeer.h"
#include "support/ReadOnlyPath.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

using TransferFixture::Recorder;

namespace {
const QDateTime kNow(QDate(2025, 2, 1), QTime(9, 5, 3));
const QString kStamp = QStringLiteral("01.02.2025 09:05:03 -> ");
// Only a guard against a hang: a run under test ends well before it.
constexpr int kHangGuardMs = 60000;

// Simulated clocks on several loopback addresses, all on one port (a run
// contacts every clock on the same port): the first takes the port the
// system gives it, the others listen on that one.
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
    ClockSimulator &clock(int index) const { return *m_clocks.at(std::size_t(index)); }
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

TransferTiming realConnectTimeout()
{
    TransferTiming timing;
    timing.connectTimeoutMs = TransferTiming::kConnectTimeoutMs;
    return timing;
}

// The peers of faultyClocks: FaultyPeer's behaviours, then these two.
constexpr int kRefuses = 100;
constexpr int kNeverAnswers = 101;

long peakMemoryKiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

// Runs of the transfer on this thread's event loop, which serves the
// simulated clocks as well. The pauses are the test's own: they end at once,
// or hold the run exactly where a test wants it; only realPacing uses the
// clock's.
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
        return TransferFixture::summaryLine(m_texts, attempts, failures);
    }
    // The line after a refused connection's report.
    QString reasonRefused() const { return TransferTexts::text(m_texts, NotReachableRefused); }
    // The line after a stopped run's summary.
    QString notReached(int count) const
    {
        return m_texts.entry(NotReachedSummary) + u' ' + QString::number(count);
    }
    TransferOrder order(QList<DeviceRecord> records, const QString &logPath = {}, int connections = 1) const
    {
        return TransferOrder {std::move(records), m_texts, m_dir.path(), logPath, connections};
    }
    static void prepare(TransferRun &run, quint16 port,
                        std::shared_ptr<TransferPause> pause = HeldPause::instant(),
                        const TransferTiming &timing = realConnectTimeout())
    {
        run.setTiming(timing);
        run.setPause(std::move(pause));
        run.setPortSource([port] { return port; });
        run.setClock([] { return kNow; });
    }
    // The events of one pass that answered, as the Recorder shows them.
    QStringList sentPass(quint64 id, const QString &to, int profile) const
    {
        return {address(to, profile), t(Sent), QStringLiteral("status %1: ").arg(id) + kStamp + t(Sent)};
    }

private slots:
    void initTestCase()
    {
        installEnglishTexts();
        QVERIFY(m_dir.isValid());
        QVERIFY(TransferFixture::writeProfiles(m_dir.path()));
        m_texts = TransferFixture::texts();
        QCOMPARE(t(RunStart), TextTable::builtIn().entry(RunStart));
    }

    void noMarkedRowGivesStartEndAndSummary()
    {
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1", 1, "0")}), recorder);
        prepare(run, 1);
        const auto result = run.run();
        QCOMPARE(recorder.events(), (QStringList {t(RunStart), t(RunEnd), summary(0, 0)}));
        QCOMPARE(summary(0, 0),
                 TextTable::builtIn().entry(SummaryAttempts) + " 0" +
                     TextTable::builtIn().entry(SummaryFailures) + " 0");
        QCOMPARE(result.attempts, 0);
        QVERIFY(!result.stopped);
        QVERIFY(!run.isRunning());
    }

    void clockThatAnswers()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.2"}));
        Recorder recorder;
        TransferRun run(order({record(7, "127.0.0.2", 3)}), recorder);
        prepare(run, clocks.port());
        const auto result = run.run();
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart)} + sentPass(7, "127.0.0.2", 3) +
                  QStringList {t(RunEnd), summary(1, 0)}));
        QCOMPARE(result.attempts, 1);
        QCOMPARE(result.failures, 0);
        QVERIFY(result.failedRows.isEmpty());
        QTRY_COMPARE(clocks.received().size(), 1);
        QCOMPARE(clocks.received().first().second, TransferFixture::bytesOf(3));
    }

    // One connection at a time: the clocks' original run, report for report.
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
        const auto result = run.run();
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart)} + sentPass(1, "127.0.0.1", 2) + sentPass(1, "127.0.0.2", 2) +
                  sentPass(1, "127.0.0.3", 2) + sentPass(5, "127.0.0.3", 4) +
                  QStringList {t(RunEnd), summary(4, 0)}));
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
                                         << "Profil 11" << t(UnknownProfile) + ": \"Profil 11\"";
        QTest::newRow("profile name in other case") << "127.0.0.1"
                                                    << "profil 1" << t(UnknownProfile) + ": \"profil 1\"";
        QTest::newRow("profile name with a trailing blank")
            << "127.0.0.1"
            << "Profil 1 " << t(UnknownProfile) + ": \"Profil 1 \"";
        QTest::newRow("range end not a number")
            << "127.0.0.1-x"
            << "Profil 1" << t(BadAddress) + ": the range end 'x' is not a number";
        QTest::newRow("range start not a number")
            << "127.0.0.a-3"
            << "Profil 1"
            << t(BadAddress) + ": '127.0.0.a' is not an IPv4 address: four numbers 0 to 255 with dots";
        // The resolver reads 010 as octal: this went to 127.0.0.8.
        QTest::newRow("zero-padded number") << "127.0.0.010"
                                            << "Profil 1"
                                            << t(BadAddress) +
                ": '127.0.0.010' is ambiguous: 010 may be read as decimal or octal; write it "
                "without leading zeros";
        // Names that a DNS block list answers with "this computer": the
        // settings went to this PC and the run reported success.
        QTest::newRow("name standing for 0.0.0.0") << "blocked.example"
                                                   << "Profil 1"
                                                   << t(BadAddress) + ": " +
                Wording::format(AddressOfThisComputer, {"blocked.example"}) + " (0.0.0.0)";
        QTest::newRow("name standing for ::")
            << "blocked6.example"
            << "Profil 1"
            << t(BadAddress) + ": " + Wording::format(AddressOfThisComputer, {"blocked6.example"}) + " (::)";
        QTest::newRow("name standing for ::ffff:0.0.0.0") << "mapped.example"
                                                          << "Profil 1"
                                                          << t(BadAddress) + ": " +
                Wording::format(AddressOfThisComputer, {"mapped.example"}) + " (::ffff:0.0.0.0)";
        QTest::newRow("name standing for a clock and this computer") << "mixed.example"
                                                                     << "Profil 1"
                                                                     << t(BadAddress) + ": " +
                Wording::format(AddressOfThisComputer, {"mixed.example"}) + " (0.0.0.0)";
        // These used to reach the simulated clock on this computer.
        QTest::newRow("new record's address 0.0.0.0")
            << "0.0.0.0"
            << "Profil 1" << t(BadAddress) + ": '0.0.0.0' is not a clock's address but this computer's";
        QTest::newRow("NUL after the address")
            << QStringLiteral("127.0.0.1") + QChar(0) + QStringLiteral("x") << "Profil 1"
            << t(BadAddress) + ": the address holds the control character U+0000";
        QTest::newRow("range end above 255")
            << "127.0.0.1-100000"
            << "Profil 1" << t(BadAddress) + ": the range end 100000 is above 255";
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
        run.setLookup(
            FakeLookup::answering({{"blocked.example", {QHostAddress("0.0.0.0")}},
                                   {"blocked6.example", {QHostAddress("::")}},
                                   {"mapped.example", {QHostAddress("::ffff:0.0.0.0")}},
                                   {"mixed.example", {QHostAddress("127.0.0.1"), QHostAddress("0.0.0.0")}}}));
        const auto result = run.run();
        const QString line = t(RunAddress) + ' ' + cell + "  " + profileName;
        QCOMPARE(recorder.events().mid(0, 4),
                 (QStringList {t(RunStart), line, reason, "status 9: " + kStamp + reason}));
        // The run goes on with the next clock.
        QCOMPARE(recorder.events().mid(4),
                 (sentPass(10, "127.0.0.1", 1) + QStringList {t(RunEnd), summary(2, 1)}));
        QCOMPARE(result.failures, 1);
        QCOMPARE(result.failedRows, QList<quint64> {9});
        QTRY_COMPARE(clocks.connections(), 1);
    }

    // Port 0 asks the system for any port: such a connection reaches no
    // clock, and whatever listens there took the settings. 65536 is port 0
    // in the low 16 bits that a connection uses.
    void portZeroContactsNobody()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(order({record(4, "127.0.0.1", 1)}), recorder);
        prepare(run, 0);
        const auto result = run.run();
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart), address("127.0.0.1"), t(NoClockPort),
                               "status 4: " + kStamp + t(NoClockPort), t(RunEnd), summary(1, 1)}));
        QCOMPARE(result.failures, 1);
        QCOMPARE(clocks.connections(), 0);
    }

    void profileFileThatCannotBeUsed_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << t(ProfileUnreadable) + ": Cannot open file \"";
        QStringList lines = TransferFixture::profile(5).toLines();
        lines[100] = "abc";
        QTest::newRow("brightness not a number") << TextFile::joinLines(lines).toLatin1()
                                                 << t(ProfileUnreadable) +
                ": File \"Profile5.txt\", line "
                "101: 'abc' is not a valid decimal integer";
        QTest::newRow("too short") << TextFile::joinLines(lines.mid(0, 50)).toLatin1()
                                   << t(ProfileUnreadable) + ": File \"Profile5.txt\", line";
    }
    void profileFileThatCannotBeUsed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QVERIFY(TransferFixture::writeProfiles(folder.path()));
        const QString path = FolderFiles(folder.path()).profile(5);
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
        const auto result = run.run();
        const QStringList events = recorder.events();
        QCOMPARE(events.size(), 6);
        QVERIFY2(events.at(2).startsWith(reason), qPrintable(events.at(2)));
        QCOMPARE(events.at(3), "status 3: " + kStamp + events.at(2));
        QCOMPARE(result.failures, 1);
        QCOMPARE(clocks.connections(), 0);
    }

    // Each profile is read once, when the run starts: a profile saved during
    // a run reaches its clocks from the next run on.
    void aProfileSavedDuringARunCountsFromTheNextRun()
    {
        QTemporaryDir folder;
        QVERIFY(TransferFixture::writeProfiles(folder.path()));
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        const TransferTiming timing = realConnectTimeout();
        const auto pause = HeldPause::holdingLength(timing.passPauseMs);
        Recorder recorder;
        const TransferOrder twice {
            {record(1, "127.0.0.1", 3), record(2, "127.0.0.1", 3)}, m_texts, folder.path(), {}};
        TransferRun run(twice, recorder);
        prepare(run, clocks.port(), pause, timing);
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs); // after the first clock
        Profile changed = TransferFixture::profile(3);
        changed.brightness = 99;
        QVERIFY(ProfileFile::write(FolderFiles(folder.path()).profile(3), changed).ok());
        pause->setHolding(false);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), kHangGuardMs);
        QTRY_COMPARE(clocks.received().size(), 2);
        QCOMPARE(clocks.received().at(1).second, TransferFixture::bytesOf(3));

        TransferRun next(twice, recorder);
        prepare(next, clocks.port());
        next.run();
        QTRY_COMPARE(clocks.received().size(), 4);
        const auto messages = ClockMessages::build(changed.toLines());
        QCOMPARE(clocks.received().at(2).second,
                 messages->schedule + messages->settings + messages->brightness);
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
        run.run();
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
        const auto result = run.run();
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart), address("127.0.0.4"), t(ConnectFailed),
                               TransferTexts::text(m_texts, NotReachableRefused),
                               "status 1: " + kStamp + t(ConnectFailed)} +
                  sentPass(2, "127.0.0.1", 1) + QStringList {t(RunEnd), summary(2, 1)}));
        QCOMPARE(result.failures, 1);
    }

    void unansweredClockTimesOut()
    {
        SilentListener silent("127.0.0.5");
        QVERIFY(silent.filler.isValid());
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.5")}), recorder);
        TransferTiming timing;
        timing.connectTimeoutMs = 300;
        prepare(run, silent.listener.port(), HeldPause::instant(), timing);
        QElapsedTimer timer;
        timer.start();
        const auto result = run.run();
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
        const auto pause = HeldPause::holdingAll();
        prepare(run, peer.port(), pause);
        run.start();
        // The first message is out; the clock resets before the second.
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
        QTRY_COMPARE_WITH_TIMEOUT(peer.connections(), 1, kHangGuardMs);
        pause->setHolding(false);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), kHangGuardMs);
        const QStringList lines = recorder.lines();
        const QString notSent = TransferTexts::text(m_texts, NotSent);
        QCOMPARE(lines.first(), t(RunStart));
        QCOMPARE(lines.at(1), address("127.0.0.6"));
        const qsizetype result77 = lines.indexOf(notSent);
        QVERIFY2(result77 >= 3 && result77 <= 4, qPrintable(lines.join('\n')));
        for (qsizetype i = 2; i < result77; ++i)
            QVERIFY2(lines.at(i) == QStringLiteral("The remote host closed the connection") ||
                         lines.at(i) == QStringLiteral("Connection reset by peer"),
                     qPrintable(lines.at(i)));
        QVERIFY(!lines.contains(t(Sent)));
        QCOMPARE(recorder.statuses(), (QList<QPair<quint64, QString>> {{1, kStamp + notSent}}));
        QCOMPARE(lines.last(), summary(1, 1));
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
        prepare(run, listener.port());
        const auto result = run.run();
        peer.join();
        QCOMPARE(result.failures, 0);
        QCOMPARE(recorder.lines().at(2), t(Sent));
        QCOMPARE(received.bytes, TransferFixture::bytesOf(2));
        QVERIFY(received.ended);
        QVERIFY(!received.reset);
    }

    // A clock that floods bytes back: they are thrown away as they come, so
    // the pass's memory stays bounded, and the clock still gets its
    // configuration and the connection's end. (Bytes that still arrive when
    // the connection closes make the system end it with a reset: the clock's
    // own doing, after it has read everything it was sent.)
    void peerThatFloodsBytesBack()
    {
        FloodingPeer peer("127.0.0.8");
        QVERIFY(peer.isListening());
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.8", 4)}), recorder);
        const auto pause = HeldPause::holdingAll();
        prepare(run, peer.port(), pause);
        const long memoryBefore = peakMemoryKiB();
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
        // Far more than the system's buffers hold: only reading keeps it flowing.
        constexpr qint64 kFlood = 64LL * 1024 * 1024;
        QTRY_VERIFY_WITH_TIMEOUT(peer.sent() >= kFlood, kHangGuardMs);
        pause->setHolding(false);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), kHangGuardMs);
        QTRY_VERIFY_WITH_TIMEOUT(peer.done(), kHangGuardMs);
        const long grownKiB = peakMemoryKiB() - memoryBefore;
        QVERIFY2(grownKiB < 32 * 1024, qPrintable(QString::number(grownKiB)));
        QCOMPARE(recorder.lines().at(2), t(Sent));
        QCOMPARE(peer.received(), TransferFixture::bytesOf(4));
        QVERIFY(peer.ended() || peer.reset());
    }

    // A run where every other clock misbehaves: each row of the table is one
    // kind of peer, on rows 2 and 4 of five, served one at a time and several
    // at once. The run ends whatever the peer does, the clocks that answer
    // get their configuration, every status lands on its own row, and the
    // counts of the summary and the progress are those of the statuses. The
    // pauses are held until the peer has done its part, so each peer's fault
    // meets the pass at the same point on any machine.
    void faultyClocks_data()
    {
        QTest::addColumn<int>("peer");
        QTest::addColumn<int>("connections");
        QTest::addColumn<QString>("result"); // of the faulty rows
        QTest::addColumn<QStringList>("details"); // lines that may come between address and result
        QTest::addColumn<int>("minDetails");
        QTest::addColumn<int>("maxDetails");
        QTest::addColumn<QStringList>("afterResult"); // lines after the status
        QTest::addColumn<QString>("reason"); // the line after the report, before the status

        using B = FaultyPeer::Behaviour;
        const QString notSent = TransferTexts::text(m_texts, NotSent);
        const QStringList gone {QStringLiteral("The remote host closed the connection"),
                                QStringLiteral("Connection reset by peer")};
        const QString timedOut = QStringLiteral("Socket operation timed out");
        struct Peer
        {
            const char *name;
            int peer;
            QString result;
            QStringList details;
            int minDetails;
            int maxDetails;
            QStringList afterResult;
            QString reason; // the line after the report, before the status
        };
        const Peer peers[] = {
            {"refuses",
             kRefuses,
             t(ConnectFailed),
             {},
             0,
             0,
             {},
             TransferTexts::text(m_texts, NotReachableRefused)},
            {"never answers",
             kNeverAnswers,
             t(ConnectFailed),
             {},
             0,
             0,
             {},
             TransferTexts::text(m_texts, NotReachableTimedOut)},
            // Both later messages find the connection gone.
            {"resets mid-message", int(B::ResetsMidMessage), notSent, gone, 2, 2, {}, {}},
            // The second message may still be taken before the system learns
            // that the clock has gone.
            {"closes after the first message", int(B::ClosesAfterFirstMessage), notSent, gone, 1, 2, {}, {}},
            // Neither the rest of the settings nor the brightness get through,
            // and the connection does not end in order: each costs its time-out.
            {"reads nothing, its buffers fill",
             int(B::ReadsNothing),
             notSent,
             {timedOut},
             2,
             2,
             {timedOut},
             {}},
            {"floods bytes back", int(B::FloodsBack), t(Sent), {}, 0, 0, {}, {}},
            {"accepts, then trickles bytes back", int(B::Trickles), t(Sent), {}, 0, 0, {}, {}},
        };
        for (const Peer &peer : peers) {
            for (int connections : {1, 3}) {
                QTest::addRow("%s, %d at a time", peer.name, connections)
                    << peer.peer << connections << peer.result << peer.details << peer.minDetails
                    << peer.maxDetails << peer.afterResult << peer.reason;
            }
        }
    }
    void faultyClocks()
    {
        QFETCH(int, peer);
        QFETCH(int, connections);
        QFETCH(QString, result);
        QFETCH(QStringList, details);
        QFETCH(int, minDetails);
        QFETCH(int, maxDetails);
        QFETCH(QStringList, afterResult);
        QFETCH(QString, reason);
        const bool fails = result != t(Sent);

        // The faulty rows use profiles whose settings message is some forty
        // kilobytes long: more than a clock that reads nothing can hold.
        constexpr int kLongLine = 40000;
        QTemporaryDir folder;
        QVERIFY(TransferFixture::writeProfiles(folder.path()));
        for (int number : {9, 10}) {
            QStringList lines = TransferFixture::profile(number).toLines();
            lines[ProfileLines::kVolumeLine - 1] = QString(kLongLine, '5');
            QVERIFY(TextFile::write(FolderFiles(folder.path()).profile(number), lines).ok());
        }

        // The clocks that answer and the faulty one, all on one port.
        const char *const faultyAddress = peer == kRefuses ? "127.0.0.4" : "127.0.0.12";
        Clocks clocks;
        std::unique_ptr<FaultyPeer> faulty;
        std::unique_ptr<SilentListener> silent;
        for (int attempt = 0; attempt < 20; ++attempt) {
            QVERIFY(clocks.listen({"127.0.0.1"}));
            if (peer == kRefuses)
                break;
            if (peer == kNeverAnswers) {
                silent = std::make_unique<SilentListener>(faultyAddress, clocks.port());
                if (silent->filler.isValid())
                    break;
            } else {
                faulty =
                    std::make_unique<FaultyPeer>(FaultyPeer::Behaviour(peer), faultyAddress, clocks.port());
                if (faulty->isListening())
                    break;
            }
        }
        QVERIFY(peer == kRefuses || (silent && silent->filler.isValid()) ||
                (faulty && faulty->isListening()));

        const QList<DeviceRecord> records {record(1, "127.0.0.1", 1), record(2, faultyAddress, 9),
                                           record(3, "127.0.0.1", 3), record(4, faultyAddress, 10),
                                           record(5, "127.0.0.1", 5)};
        Recorder recorder;
        TransferRun run(TransferOrder {records, m_texts, folder.path(), {}, connections}, recorder);
        const auto pause = HeldPause::holdingAll();
        prepare(run, clocks.port(), pause);
        std::optional<TransferSummary> ended;
        connect(&run, &TransferRun::finished, this, [&](const TransferSummary &s) { ended = s; });
        QElapsedTimer timer;
        timer.start();
        run.start();
        while (run.isRunning()) {
            QTRY_VERIFY_WITH_TIMEOUT(
                !run.isRunning() || (pause->held() > 0 && (!faulty || faulty->isQuiet())), kHangGuardMs);
            pause->releaseAll();
        }
        QVERIFY2(timer.elapsed() < kHangGuardMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(ended);

        // The counts.
        const int failures = fails ? 2 : 0;
        QCOMPARE(ended->attempts, 5);
        QCOMPARE(ended->failures, failures);
        QCOMPARE(ended->failedRows, (fails ? QList<quint64> {2, 4} : QList<quint64> {}));
        const QList<TransferProgress> progress = recorder.progressReports();
        QCOMPARE(progress.size(), 6);
        for (int i = 0; i < progress.size(); ++i) {
            QCOMPARE(progress.at(i).total, 5);
            QCOMPARE(progress.at(i).done, i);
            QVERIFY(progress.at(i).failed <= failures);
            QVERIFY(i == 0 || progress.at(i).failed >= progress.at(i - 1).failed);
        }
        QCOMPARE(progress.last().failed, failures);

        // Every row's status, once, on its own row.
        QMap<quint64, QStringList> statuses;
        for (const auto &[id, text] : recorder.statuses())
            statuses[id] << text;
        QCOMPARE(statuses.keys(), (QList<quint64> {1, 2, 3, 4, 5}));
        for (quint64 id : {1, 3, 5})
            QCOMPARE(statuses.value(id), QStringList {kStamp + t(Sent)});
        for (quint64 id : {2, 4})
            QCOMPARE(statuses.value(id), QStringList {kStamp + result});

        // The log: start, each pass's reports together, end and summary.
        const QStringList events = recorder.events();
        QCOMPARE(events.first(), t(RunStart));
        QCOMPARE(events.mid(events.size() - 2), (QStringList {t(RunEnd), summary(5, failures)}));
        QMap<QString, QStringList> passes;
        QStringList order;
        for (qsizetype i = 1; i < events.size() - 2; ++i) {
            if (events.at(i).startsWith(t(RunAddress) + ' ')) {
                QVERIFY2(!passes.contains(events.at(i)), qPrintable(events.at(i)));
                order << events.at(i);
            }
            QVERIFY(!order.isEmpty());
            passes[order.last()] << events.at(i);
        }
        if (connections == 1) {
            QCOMPARE(
                order,
                (QStringList {address("127.0.0.1", 1), address(faultyAddress, 9), address("127.0.0.1", 3),
                              address(faultyAddress, 10), address("127.0.0.1", 5)}));
        }
        QCOMPARE(passes.size(), 5);
        for (int id : {1, 3, 5})
            QCOMPARE(passes.value(address("127.0.0.1", id)), sentPass(quint64(id), "127.0.0.1", id));
        for (const auto &[id, profile] : {std::pair {2, 9}, std::pair {4, 10}}) {
            const QStringList pass = passes.value(address(faultyAddress, profile));
            const qsizetype status = pass.indexOf(QStringLiteral("status %1: ").arg(id) + kStamp + result);
            const qsizetype report = status - (reason.isEmpty() ? 1 : 2);
            QVERIFY2(report >= 1, qPrintable(pass.join(" | ")));
            QCOMPARE(pass.at(report), result);
            if (!reason.isEmpty())
                QCOMPARE(pass.at(status - 1), reason);
            const QStringList between = pass.mid(1, report - 1);
            QVERIFY2(between.size() >= minDetails && between.size() <= maxDetails,
                     qPrintable(pass.join(" | ")));
            for (const QString &line : between)
                QVERIFY2(details.contains(line), qPrintable(line));
            QCOMPARE(pass.mid(status + 1), afterResult);
        }

        // The clocks that answer got exactly their bytes, and no connection
        // to the faulty one is left open.
        QTRY_COMPARE(clocks.received().size(), 3);
        QList<QByteArray> received;
        for (const auto &[from, bytes] : clocks.received())
            received << bytes;
        std::sort(received.begin(), received.end());
        QList<QByteArray> expected {TransferFixture::bytesOf(1), TransferFixture::bytesOf(3),
                                    TransferFixture::bytesOf(5)};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(received, expected);
        if (faulty) {
            QCOMPARE(faulty->accepted(), 2);
            faulty->startReading();
            QTRY_COMPARE_WITH_TIMEOUT(faulty->ended(), 2, kHangGuardMs);
        }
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
        int calls = 0;
        const quint16 ports[] = {first.port(), second.port()};
        run.setPortSource([&] { return ports[std::min(calls++, 1)]; });
        run.run();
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
        run.run();
        // The run ends once its last line is in the file.
        const auto file = TextFile::read(log);
        QVERIFY(file.ok());
        QStringList expected {summary(1, 0), t(RunEnd), t(Sent), address("127.0.0.1"), t(RunStart)};
        for (QString &line : expected)
            line.prepend(kStamp);
        QCOMPARE(file->lines, expected);
        QCOMPARE(recorder.lines().size(), 5);
    }

    // The lines for the log alone (a plan send's reasons, which the command
    // line prints itself) go below the run's start line, with the run's
    // lines and not in a rewrite of their own; the screen does not get them
    // twice.
    void logNotesGoWithTheRunsLines()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        const QString log = folder.filePath("Tikvora.Log");
        QVERIFY(QFile(log).open(QIODevice::WriteOnly));
        Recorder recorder;
        TransferOrder planned = order({record(1, "127.0.0.1")}, log);
        planned.logNotes = {"first reason", "second reason"};
        TransferRun run(std::move(planned), recorder);
        prepare(run, clocks.port());
        run.run();
        const auto file = TextFile::read(log);
        QVERIFY(file.ok());
        QStringList expected {summary(1, 0), t(RunEnd),       t(Sent),       address("127.0.0.1"),
                              t(RunStart),   "second reason", "first reason"};
        for (QString &line : expected)
            line.prepend(kStamp);
        QCOMPARE(file->lines, expected);
        QCOMPARE(recorder.lines().size(), 5);
    }

    // With a metrics file the run leaves the fleet's state in it once the
    // ledger holds the run (every row of the list counts, not only the
    // run's); one that cannot be written is said, and the run is whole.
    void metricsFileWhenTheRunEnds_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("a folder that is not there") << false;
    }
    void metricsFileWhenTheRunEnds()
    {
        QFETCH(bool, writable);
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        QVERIFY(ProfileFile::ensureAll(folder.path()).ok());
        const QString metrics = folder.filePath(writable ? "tikvora.prom" : "gone/tikvora.prom");
        Recorder recorder;
        TransferOrder ordered = order({record(1, "127.0.0.1")}, folder.filePath("Tikvora.Log"));
        ordered.folder = folder.path();
        ordered.ledgerPath = FolderFiles(folder.path()).ledger();
        ordered.metricsPath = metrics;
        ordered.fleet = {record(1, "127.0.0.1"), record(2, "127.0.0.2", 1, "0")};
        TransferRun run(std::move(ordered), recorder);
        prepare(run, clocks.port());
        const auto result = run.run();
        QCOMPARE(result.failures, 0);
        const QStringList unwritable = recorder.lines().filter(t(MetricsUnwritable));
        if (!writable) {
            QCOMPARE(unwritable.size(), 1);
            QVERIFY(!QFileInfo::exists(metrics));
            return;
        }
        QVERIFY2(unwritable.isEmpty(), qPrintable(unwritable.join('\n')));
        QFile file(metrics);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        for (const QByteArray &sample : {QByteArray("tikvora_clocks{state=\"up-to-date\"} 1\n"),
                                         QByteArray("tikvora_clocks{state=\"never-sent\"} 1\n"),
                                         QByteArray("tikvora_last_run_attempts{kind=\"send\"} 1\n"),
                                         QByteArray("tikvora_last_run_failures{kind=\"send\"} 0\n")})
            QVERIFY2(text.contains(sample), text.constData());
    }

    // A log above its limit, grown from elsewhere: the run's lines reach
    // it, and the note under the first of them says once that its end past
    // the limit was dropped.
    void aLogAboveItsLimitTakesTheRunWithANote()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        const QString log = folder.filePath("Tikvora.Log");
        QByteArray old;
        while (old.size() <= TransferLog::kMaxBytes)
            old += "01.01.2025 08:00:00 -> older line\r\n";
        QVERIFY(TestFiles::writeBytes(log, old));
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1")}, log), recorder);
        prepare(run, clocks.port());
        run.run();
        QCOMPARE(QFileInfo(log).size(), TransferLog::kMaxBytes);
        const auto file = TextFile::read(log);
        QVERIFY(file.ok());
        QStringList expected {summary(1, 0),        t(RunEnd),   t(Sent),
                              address("127.0.0.1"), t(RunStart), t(LogCutNote)};
        for (QString &line : expected)
            line.prepend(kStamp);
        QCOMPARE(file->lines.first(expected.size()), expected);
        QCOMPARE(file->lines.at(expected.size()), QString("01.01.2025 08:00:00 -> older line"));
        QCOMPARE(file->lines.filter(t(LogCutNote)).size(), 1);
        QCOMPARE(recorder.lines().size(), 5);
    }

    // A log file that cannot be written, from the start or from some moment
    // of the run on: the run goes on, and the failure is shown once.
    void logFileThatCannotBeWrittenIsShownOnce_data()
    {
        QTest::addColumn<bool>("duringTheRun");
        QTest::newRow("its folder is missing") << false;
        QTest::newRow("its folder turns read-only during the run") << true;
    }
    void logFileThatCannotBeWrittenIsShownOnce()
    {
        QFETCH(bool, duringTheRun);
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        const QString log =
            duringTheRun ? folder.filePath("Tikvora.Log") : folder.filePath("no-such-folder/Tikvora.Log");
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1"), record(2, "127.0.0.9")}, log), recorder);
        const TransferTiming timing = realConnectTimeout();
        const auto pause = HeldPause::holdingLength(timing.passPauseMs);
        prepare(run, clocks.port(), pause, timing);
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs); // after the first clock
        std::optional<ReadOnlyPath> readOnly;
        if (duringTheRun) {
            readOnly.emplace(folder.path());
            if (!readOnly->works())
                QSKIP("this file system cannot make a folder read-only");
        }
        pause->setHolding(false);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), kHangGuardMs);
        QStringList lines = recorder.lines();
        QCOMPARE(lines.size(), 9);
        const QStringList failures = lines.filter(TransferTexts::text(m_texts, LogUnwritable) + ": ");
        QCOMPARE(failures.size(), 1);
        // The rewrites go on beside the run: the failure shows when it is known.
        lines.removeOne(failures.first());
        const QStringList expected {t(RunStart),      address("127.0.0.1"), t(Sent),   address("127.0.0.9"),
                                    t(ConnectFailed), reasonRefused(),      t(RunEnd), summary(2, 1)};
        QCOMPARE(lines, expected);
        QCOMPARE(recorder.statuses().size(), 2);
        QCOMPARE(recorder.statuses().at(1), qMakePair(quint64 {2}, kStamp + t(ConnectFailed)));

        // What reached the file before is there whole, newest first.
        readOnly.reset();
        if (QFile::exists(log)) {
            const auto file = TextFile::read(log);
            QVERIFY(file.ok());
            QVERIFY(file->lines.size() < expected.size());
            for (qsizetype i = 0; i < file->lines.size(); ++i)
                QCOMPARE(file->lines.at(i), kStamp + expected.at(file->lines.size() - 1 - i));
        }
    }

    // The operator's stop: the clock under way gets all its messages, no
    // further clock is started, the pause after the clock is left out, and
    // the run ends with the stopped report, the end and the summary.
    void stopLetsTheClockUnderWayFinish()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        const QString log = folder.filePath("Tikvora.Log");
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1-5")}, log), recorder);
        const auto pause = HeldPause::holdingAll();
        prepare(run, clocks.port(), pause);
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs); // after the first message
        run.stop();
        QVERIFY(run.isRunning());
        // The message pauses still hold; the pause after the clock never comes.
        for (int released = 0; run.isRunning() && released < 3; ++released) {
            QTRY_VERIFY_WITH_TIMEOUT(pause->held() == 1 || !run.isRunning(), kHangGuardMs);
            pause->releaseAll();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), kHangGuardMs);
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart)} + sentPass(1, "127.0.0.1", 1) +
                  QStringList {TransferTexts::text(m_texts, RunStopped), t(RunEnd), summary(1, 0),
                               notReached(4)}));
        QCOMPARE(TransferTexts::text(m_texts, RunStopped), TextTable::builtIn().entry(RunStopped));
        QTRY_COMPARE(clocks.received().size(), 1);
        QCOMPARE(clocks.received().first().second, TransferFixture::bytesOf(1));
        const auto file = TextFile::read(log);
        QCOMPARE(file->lines.size(), 7);
        QVERIFY(file->lines.first().endsWith(notReached(4)));
        QVERIFY(file->lines.at(1).endsWith(summary(1, 0)));
    }

    // Closing the program during a run while another program holds the
    // ledger for itself: the window waits for the run's thread, so the
    // run's end waits only briefly for the lock, also where it reads the
    // ledger for the metrics of monitoring, never a reader's long wait.
    void closingDuringARunWithTheLedgerHeld()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        QVERIFY(ProfileFile::ensureAll(folder.path()).ok());
        Recorder recorder;
        TransferOrder cut = order({record(1, "127.0.0.1-3")}, folder.filePath("Tikvora.Log"));
        cut.folder = folder.path();
        cut.ledgerPath = FolderFiles(folder.path()).ledger();
        cut.metricsPath = folder.filePath("tikvora.prom");
        cut.fleet = {record(1, "127.0.0.1-3")};
        QVERIFY(Ledger::openForWriting(cut.ledgerPath));
        // Held since before the run: in SQLite's exclusive locking mode
        // nobody else reads it, and the run goes on without it.
        LedgerStranger holder(cut.ledgerPath, QStringLiteral("holder"));
        QVERIFY(holder.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
        QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(holder.exec(QStringLiteral("UPDATE clocks SET last_run = last_run")));
        TransferRun run(cut, recorder);
        const auto pause = HeldPause::holdingAll();
        prepare(run, clocks.port(), pause);
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
        QElapsedTimer closing;
        closing.start();
        run.abort();
        QVERIFY(!run.isRunning());
        QVERIFY2(closing.elapsed() < Ledger::kLongBusyTimeoutMs,
                 qPrintable(QString::number(closing.elapsed())));
        // Read from the ledger's main file alone, or said to be unwritable.
        QCOMPARE(QFileInfo::exists(cut.metricsPath), recorder.lines().filter(t(MetricsUnwritable)).isEmpty());
    }

    // Closing the program during a run: the run ends at once, inside a
    // pause; the log says it was stopped and gives the end and the summary
    // (before, it stopped after the last report), and the ledger records the
    // clock under way as failed and every clock not reached as not tried.
    void closingDuringARun()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir folder;
        const QString log = folder.filePath("Tikvora.Log");
        Recorder recorder;
        TransferOrder cut = order({record(1, "127.0.0.1-5")}, log);
        cut.ledgerPath = FolderFiles(folder.path()).ledger();
        TransferRun run(cut, recorder);
        const auto pause = HeldPause::holdingAll();
        prepare(run, clocks.port(), pause);
        QObject::connect(&run, &TransferRun::finished, this, [] { QFAIL("an aborted run does not finish"); });
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 1, kHangGuardMs);
        run.abort();
        QVERIFY(!run.isRunning());
        QCOMPARE(pause->held(), 0); // the pause was cut short
        QTRY_COMPARE(clocks.received().size(), 1); // the connection was dropped
        QCoreApplication::processEvents();
        const QStringList ending {TransferTexts::text(m_texts, RunStopped), t(RunEnd), summary(1, 1),
                                  notReached(4)};
        QCOMPARE(recorder.events(), QStringList({t(RunStart), address("127.0.0.1")}) + ending);
        const auto file = TextFile::read(log);
        QStringList expected;
        for (const QString &line : QStringList({t(RunStart), address("127.0.0.1")}) + ending)
            expected.prepend(kStamp + line);
        QCOMPARE(file->lines, expected);

        const auto ledger = Ledger::openForReading(cut.ledgerPath);
        QVERIFY(ledger && *ledger);
        const auto attempts = (*ledger)->attempts();
        QVERIFY(attempts);
        QCOMPARE(attempts->size(), 5);
        QCOMPARE(attempts->last().address, QStringLiteral("127.0.0.1"));
        QCOMPARE(attempts->last().result, LedgerAttempt::Result::Failed);
        QCOMPARE(attempts->last().failureKind, QLatin1String(LedgerAttempt::kFailureCut));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(attempts->at(i).address, QStringLiteral("127.0.0.%1").arg(5 - i));
            QCOMPARE(attempts->at(i).result, LedgerAttempt::Result::NotTried);
            QCOMPARE(attempts->at(i).failureKind, QLatin1String(LedgerAttempt::kFailureClosed));
        }
    }

    // The ledger records every attempt as the run makes it: address, row,
    // profile, the fingerprint of the bytes sent, result and reason; a
    // stopped run's clocks not reached are not tried.
    void ledgerRecordsEachAttempt()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1", "127.0.0.3"}));
        QTemporaryDir folder;
        Recorder recorder;
        DeviceRecord range = record(1, "127.0.0.1-3", 2);
        range.description = QStringLiteral("Hala");
        TransferOrder send = order({range, record(2, "127.0.0.9", 3), record(3, "127.0.0.1", 4)});
        send.ledgerPath = FolderFiles(folder.path()).ledger();
        send.addresses = {{1, {"127.0.0.1", "127.0.0.3"}}}; // .2 left out
        TransferRun run(send, recorder);
        const auto pause = HeldPause::holdingAll();
        prepare(run, clocks.port(), pause);
        run.start();
        // Stopped in the pause after the refused clock: the last row is not reached.
        while (run.isRunning()) {
            QTRY_VERIFY_WITH_TIMEOUT(pause->held() >= 1 || !run.isRunning(), kHangGuardMs);
            if (recorder.lines().contains(address("127.0.0.9", 3)))
                run.stop();
            pause->releaseAll();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), kHangGuardMs);
        const auto ledger = Ledger::openForReading(send.ledgerPath);
        QVERIFY(ledger && *ledger);
        const auto attempts = (*ledger)->attempts();
        QVERIFY(attempts);
        QStringList seen;
        for (const LedgerAttempt &attempt : *attempts)
            seen.prepend(attempt.address + ' ' + LedgerAttempt::resultWord(attempt.result));
        QCOMPARE(seen,
                 (QStringList {"127.0.0.1 delivered", "127.0.0.3 delivered", "127.0.0.9 failed",
                               "127.0.0.1 not-tried"}));
        const LedgerAttempt &first = attempts->last();
        QCOMPARE(first.rowAddress, QStringLiteral("127.0.0.1-3"));
        QCOMPARE(first.description, QStringLiteral("Hala"));
        QCOMPARE(first.profileNumber, 2);
        QCOMPARE(first.fingerprint,
                 QCryptographicHash::hash(TransferFixture::bytesOf(2), QCryptographicHash::Sha256));
        QCOMPARE(first.at, kNow);
        QCOMPARE(first.kind, LedgerAttempt::Kind::Send);
        const LedgerAttempt &refused = attempts->at(1);
        QCOMPARE(refused.failureKind, QLatin1String(LedgerAttempt::kFailureConnect));
        QCOMPARE(refused.failureText, t(ConnectFailed));
        QCOMPARE(attempts->first().failureKind, QLatin1String(LedgerAttempt::kFailureStopped));
        QCOMPARE(attempts->first().profileNumber, 4);
    }

    // A ledger never stops a run: a broken one is moved aside (and a new one
    // keeps the run's attempts); one that cannot be written is said in the
    // log, and every clock is still sent. A sound ledger that another
    // program keeps locked all through the run stays as it is: the log says
    // so at the start, and at the end what could not be written.
    void ledgerTroubleNeverStopsARun_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("written");
        QTest::newRow("broken") << "broken" << int(LedgerMovedAside) << 1 << 1 << 2;
        QTest::newRow("locked by another program") << "locked" << int(LedgerUnwritable) << 2 << 0 << 0;
        QTest::newRow("folder read-only") << "read-only" << int(LedgerUnwritable) << 1 << 0 << 0;
    }
    void ledgerTroubleNeverStopsARun()
    {
        QFETCH(QString, trouble);
        QFETCH(int, entry);
        QFETCH(int, notes);
        QFETCH(int, moved);
        QFETCH(int, written);
        const bool readOnly = trouble == "read-only";
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1", "127.0.0.2"}));
        QTemporaryDir logFolder;
        QTemporaryDir ledgerFolder;
        const QString ledgerPath = FolderFiles(ledgerFolder.path()).ledger();
        QVERIFY(TestFiles::writeBytes(ledgerPath, QByteArray(4096, 'x')));
        std::optional<ReadOnlyPath> locked;
        if (readOnly) {
            QVERIFY(QFile::remove(ledgerPath));
            locked.emplace(ledgerFolder.path());
            if (!locked->works())
                QSKIP("the folder cannot be made read-only here");
        }
        // Another program holds the ledger's write lock all through the run.
        std::optional<LedgerStranger> holder;
        if (trouble == "locked") {
            QVERIFY(QFile::remove(ledgerPath));
            QVERIFY(Ledger::openForWriting(ledgerPath));
            holder.emplace(ledgerPath);
            QVERIFY(holder->exec("BEGIN EXCLUSIVE"));
        }
        Recorder recorder;
        TransferOrder send = order({record(1, "127.0.0.1-2")}, logFolder.filePath("Tikvora.Log"));
        send.ledgerPath = ledgerPath;
        TransferRun run(send, recorder);
        prepare(run, clocks.port());
        const TransferSummary summary = run.run();
        QCOMPARE(summary.failures, 0);
        QTRY_COMPARE(clocks.received().size(), 2);
        const QString heading = TransferTexts::text(m_texts, entry) + QStringLiteral(": ");
        QCOMPARE(recorder.lines().filter(heading).size(), notes);
        QVERIFY(recorder.lines().at(1).startsWith(heading));
        const auto file = TextFile::read(logFolder.filePath("Tikvora.Log"));
        QCOMPARE(file->lines.filter(heading).size(), notes);
        if (!readOnly) {
            const auto ledger = Ledger::openForReading(ledgerPath);
            QVERIFY(ledger && *ledger);
            QCOMPARE((*ledger)->attempts()->size(), written);
            // The one moved aside, with its write-ahead log when it had one.
            QStringList movedAside = QDir(ledgerFolder.path()).entryList({"Tikvora.db.broken-*"});
            movedAside.removeIf(
                [](const QString &name) { return name.endsWith("-wal") || name.endsWith("-shm"); });
            QCOMPARE(movedAside.size(), moved);
        }
        if (notes > 1)
            QVERIFY2(recorder.lines().filter(heading).last().contains(
                         Wording::format(LedgerRecordsNotWritten, {QStringLiteral("2"), QString()})),
                     qPrintable(recorder.lines().join('\n')));
        if (holder)
            QVERIFY(holder->exec("ROLLBACK"));
    }

    // A write that fails in the middle of a run (a full disk; here another
    // program's lock) loses nothing: the log says so once, the attempts
    // stay collected, and the next write that works writes them all.
    void ledgerWriteFailureKeepsTheAttempts()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        QStringList notes;
        TransferLedger ledger(path, 0, LedgerAttempt::Kind::Send, QDateTime::currentDateTime(),
                              [&notes](int entry, const QString &detail) {
                                  notes << QStringLiteral("%1 %2").arg(entry).arg(detail);
                              });
        const auto attempt = [](const QString &address) {
            LedgerAttempt a;
            a.address = address;
            a.result = LedgerAttempt::Result::Delivered;
            a.fingerprint = QByteArray(32, 'f');
            a.at = QDateTime::currentDateTime();
            return a;
        };
        ledger.add(attempt("127.0.0.1"));
        ledger.flush();
        QCOMPARE(ledger.writes(), 1);
        {
            LedgerStranger holder(path);
            QVERIFY(holder.exec("BEGIN EXCLUSIVE"));
            ledger.add(attempt("127.0.0.2"));
            ledger.flush();
            ledger.add(attempt("127.0.0.3"));
            ledger.flush();
            QCOMPARE(ledger.writes(), 1);
            QCOMPARE(notes.size(), 1);
            QVERIFY2(notes.first().startsWith(QString::number(LedgerUnwritable) + ' '),
                     qPrintable(notes.first()));
            QVERIFY(holder.exec("ROLLBACK"));
        }
        ledger.add(attempt("127.0.0.4"));
        ledger.flush();
        QCOMPARE(ledger.writes(), 2);
        QCOMPARE(notes.size(), 1);
        const auto reader = Ledger::openForReading(path);
        QVERIFY(reader && *reader);
        QStringList addresses;
        for (const LedgerAttempt &written : *(*reader)->attempts())
            addresses.prepend(written.address);
        QCOMPARE(addresses, QStringList({"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"}));
    }

    // Several connections: passes start in list order, at most K at a time
    // (counted at the clock), each pass's reports stay together, and the
    // counts are those of the same run one at a time.
    void severalConnectionsAtOnce_data()
    {
        QTest::addColumn<int>("connections");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("more than the clocks") << 20;
    }
    void severalConnectionsAtOnce()
    {
        QFETCH(int, connections);
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        ClockSimulator &clock = clocks.clock(0);
        QList<DeviceRecord> records;
        for (int profile = 1; profile <= 7; ++profile)
            records << record(quint64(profile), "127.0.0.1", profile);
        records << record(8, "127.0.0.1", 11) // unknown profile: nobody contacted
                << record(9, "127.0.0.4") // refused
                << record(10, "127.0.0.1", 8, "0"); // not marked
        TransferTiming timing = realConnectTimeout();
        timing.messagePauseMs = 3;
        timing.passPauseMs = 7;
        const auto pause = HeldPause::holdingAll();
        Recorder recorder;
        TransferRun run(order(records, {}, connections), recorder);
        prepare(run, clocks.port(), pause, timing);
        run.start();
        int contacted = 0;
        while (run.isRunning()) {
            // Every pass under way waits in a pause, and the clock has seen
            // the end of every connection whose pass is past its close.
            QTRY_VERIFY_WITH_TIMEOUT(
                !run.isRunning() ||
                    (pause->held() > 0 && clock.openCount() == pause->heldOfLength(timing.messagePauseMs)),
                kHangGuardMs);
            QVERIFY(pause->held() <= connections);
            pause->releaseAll();
            contacted = clock.connectionCount();
        }
        QCOMPARE(contacted, 7);
        QCOMPARE(clock.peakOpenCount(), std::min(connections, 7));

        // Start, then one group per pass, then end and summary.
        const QStringList events = recorder.events();
        QCOMPARE(events.first(), t(RunStart));
        QCOMPARE(events.mid(events.size() - 2), (QStringList {t(RunEnd), summary(9, 2)}));
        // Each pass's group starts with its address.
        QList<QStringList> groups;
        for (qsizetype i = 1; i < events.size() - 2; ++i) {
            if (events.at(i).startsWith(t(RunAddress) + ' '))
                groups.append(QStringList());
            QVERIFY2(!groups.isEmpty(), qPrintable(events.at(i)));
            groups.last() << events.at(i);
        }
        QCOMPARE(groups.size(), 9);
        QList<QStringList> expected;
        for (int profile = 1; profile <= 7; ++profile)
            expected << sentPass(quint64(profile), "127.0.0.1", profile);
        const QString unknown = t(UnknownProfile) + ": \"Profil 11\"";
        expected << QStringList {address("127.0.0.1", 11), unknown, "status 8: " + kStamp + unknown}
                 << QStringList {address("127.0.0.4"), t(ConnectFailed), reasonRefused(),
                                 "status 9: " + kStamp + t(ConnectFailed)};
        for (const QStringList &group : std::as_const(expected))
            QVERIFY2(groups.count(group) == 1, qPrintable(group.join(" | ")));
        QTRY_COMPARE(clocks.received().size(), 7);
    }

    // A clock that never answers costs its connection time-out, and the
    // other connections go on meanwhile.
    void aSilentClockHoldsUpNoOtherConnection()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        SilentListener silent("127.0.0.5", clocks.port());
        QVERIFY(silent.filler.isValid());
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.5"), record(2, "127.0.0.1", 2), record(3, "127.0.0.1", 3),
                               record(4, "127.0.0.1", 4)},
                              {}, 2),
                        recorder);
        prepare(run, clocks.port());
        QElapsedTimer timer;
        timer.start();
        const auto result = run.run();
        QVERIFY(timer.elapsed() >= TransferTiming::kConnectTimeoutMs);
        QCOMPARE(recorder.events(),
                 (QStringList {t(RunStart)} + sentPass(2, "127.0.0.1", 2) + sentPass(3, "127.0.0.1", 3) +
                  sentPass(4, "127.0.0.1", 4) +
                  QStringList {address("127.0.0.5"), t(ConnectFailed),
                               TransferTexts::text(m_texts, NotReachableTimedOut),
                               "status 1: " + kStamp + t(ConnectFailed), t(RunEnd), summary(4, 1)}));
        QCOMPARE(result.failedRows, QList<quint64> {1});
    }

    void stopWithSeveralConnections()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1", 1), record(2, "127.0.0.1", 2),
                               record(3, "127.0.0.1", 3), record(4, "127.0.0.1", 4)},
                              {}, 2),
                        recorder);
        const auto pause = HeldPause::holdingAll();
        prepare(run, clocks.port(), pause);
        run.start();
        QTRY_COMPARE_WITH_TIMEOUT(pause->held(), 2, kHangGuardMs);
        run.stop();
        pause->setHolding(false);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), kHangGuardMs);
        const QStringList events = recorder.events();
        QCOMPARE(events.size(), 1 + 3 + 3 + 4);
        QVERIFY(events.mid(1, 6) == sentPass(1, "127.0.0.1", 1) + sentPass(2, "127.0.0.1", 2) ||
                events.mid(1, 6) == sentPass(2, "127.0.0.1", 2) + sentPass(1, "127.0.0.1", 1));
        QCOMPARE(events.mid(7),
                 (QStringList {TransferTexts::text(m_texts, RunStopped), t(RunEnd), summary(2, 0),
                               notReached(2)}));
        QTRY_COMPARE(clocks.connections(), 2);
    }

    // The rows whose last pass failed: for a range, the pass that reported
    // last decides, as it decides the status cell.
    void failedRowsOfARun()
    {
        Clocks clocks;
        QVERIFY(clocks.listen({"127.0.0.6"}));
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.6"), record(2, "127.0.0.7"), record(3, "127.0.0.5-6"),
                               record(4, "127.0.0.6-7"), record(5, "127.0.0.7", 1, "0"), record(6, "x-y")}),
                        recorder);
        prepare(run, clocks.port());
        const auto result = run.run();
        QCOMPARE(result.attempts, 7);
        QCOMPARE(result.failures, 4);
        QCOMPARE(result.failedRows, (QList<quint64> {2, 4, 6}));
    }

    // The pauses the clocks need, measured at the clock: 200 ms after the
    // schedule and after the settings, 200 ms before closing, and 1000 ms
    // after the clock before the run ends.
    void realPacing()
    {
        TimingPeer peer("127.0.0.1");
        QVERIFY(peer.isListening());
        Recorder recorder;
        TransferRun run(order({record(1, "127.0.0.1", 6)}), recorder);
        prepare(run, peer.port(), TransferPause::timer(), TransferTiming());
        QElapsedTimer timer;
        timer.start();
        const auto result = run.run();
        const qint64 elapsed = timer.elapsed();
        peer.join();
        QCOMPARE(result.failures, 0);
        QVERIFY2(elapsed >= 3 * TransferTiming::kMessagePauseMs + TransferTiming::kPassPauseMs,
                 qPrintable(QString::number(elapsed)));

        const auto messages = ClockMessages::build(TransferFixture::profile(6).toLines());
        const QList<TimingPeer::Arrival> arrivals = peer.arrivals();
        QCOMPARE(arrivals.size(), 4);
        QCOMPARE(arrivals.at(0).bytes, messages->schedule);
        QCOMPARE(arrivals.at(1).bytes, messages->settings);
        QCOMPARE(arrivals.at(2).bytes, messages->brightness);
        QVERIFY(arrivals.at(3).bytes.isEmpty());
        // A timer's few microseconds of slack are the clock's, not the run's.
        constexpr qint64 kGapMs = TransferTiming::kMessagePauseMs - 5;
        for (int i = 1; i < 4; ++i) {
            const qint64 gap = arrivals.at(i).atMs - arrivals.at(i - 1).atMs;
            QVERIFY2(gap >= kGapMs, qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(gap)));
        }
    }

private:
    // The connection test. Its clocks share one port: a simulated clock
    // (127.0.0.1), nothing at all (127.0.0.4: refused) and a listener whose
    // queue is full (127.0.0.5: no answer). Its folder holds no profile file,
    // and its rows name no profile there is, so a probe that looked at one
    // would fail.
    struct ProbeClocks
    {
        Clocks clocks;
        std::unique_ptr<SilentListener> silent;
        bool listen()
        {
            for (int attempt = 0; attempt < 20; ++attempt) {
                if (!clocks.listen({"127.0.0.1", "127.0.0.2", "127.0.0.3"}))
                    return false;
                silent = std::make_unique<SilentListener>("127.0.0.5", clocks.port());
                if (silent->filler.isValid())
                    return true;
            }
            return false;
        }
        // Every connection a clock saw, with what it received.
        QList<QPair<QString, QByteArray>> received() const { return clocks.received(); }
    };
    DeviceRecord probeRecord(quint64 id, const QString &address, const QString &mark = "1") const
    {
        return DeviceRecord {id, mark, address, QStringLiteral("Profil 11")};
    }
    TransferOrder probeOrder(QList<DeviceRecord> records, const QString &folder, const QString &logPath = {},
                             int connections = 1) const
    {
        return TransferOrder {std::move(records), m_texts, folder, logPath, connections, TransferKind::Probe};
    }
    static TransferTiming probeTiming()
    {
        // Short, so that the clock that does not answer costs little.
        TransferTiming timing;
        timing.connectTimeoutMs = 300;
        return timing;
    }

private slots:
    void probeResult_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("reached");
        QTest::newRow("reachable") << "127.0.0.1" << t(Reachable) << true;
        QTest::newRow("refused") << "127.0.0.4" << t(NotReachableRefused) << false;
        QTest::newRow("no answer in time") << "127.0.0.5" << t(NotReachableTimedOut) << false;
        // The look-up finds nothing for the name.
        QTest::newRow("host not found") << "clock.invalid" << t(NotReachableHostNotFound) << false;
        // No host name at all (an empty label): refused before any look-up.
        QTest::newRow("not a host name")
            << "a..b" << t(BadAddress) + ": 'a..b' is neither an address nor a host name" << false;
        // A bad address contacts nobody, as in a send.
        QTest::newRow("0.0.0.0") << "0.0.0.0"
                                 << t(BadAddress) + ": '0.0.0.0' is not a clock's address but this computer's"
                                 << false;
        QTest::newRow("control character")
            << QStringLiteral("127.0.0.1") + QChar(0x1b)
            << t(BadAddress) + ": the address holds the control character U+001B" << false;
        QTest::newRow("range end above 255")
            << "127.0.0.1-256" << t(BadAddress) + ": the range end 256 is above 255" << false;
    }
    void probeResult()
    {
        QFETCH(QString, cell);
        QFETCH(QString, result);
        QFETCH(bool, reached);
        ProbeClocks peers;
        QVERIFY(peers.listen());
        QTemporaryDir noProfiles;
        Recorder recorder;
        TransferRun run(probeOrder({probeRecord(9, cell)}, noProfiles.path()), recorder);
        const auto pause = HeldPause::instant();
        prepare(run, peers.clocks.port(), pause, probeTiming());
        run.setLookup(FakeLookup::answering({}));
        const auto outcome = run.run();
        QCOMPARE(recorder.events(),
                 (QStringList {t(ProbeStart), t(RunAddress) + ' ' + cell, result,
                               "status 9: " + kStamp + result, t(ProbeEnd), summary(1, reached ? 0 : 1)}));
        QCOMPARE(outcome.failures, reached ? 0 : 1);
        QCOMPARE(outcome.failedRows, reached ? QList<quint64> {} : QList<quint64> {9});
        // Nothing was sent, and nothing paused for.
        if (reached)
            QTRY_COMPARE(peers.received(), (QList<QPair<QString, QByteArray>> {{"127.0.0.1", QByteArray()}}));
        QCOMPARE(peers.clocks.connections(), reached ? 1 : 0);
        QCOMPARE(pause->started(), 0);
        QVERIFY(QDir(noProfiles.path()).isEmpty());
    }

    // Rows and ranges are walked as for a send, K clocks at once, each pass's
    // reports kept together; the log file has the run too.
    void probeWalksTheListAsASendDoes()
    {
        ProbeClocks peers;
        QVERIFY(peers.listen());
        QTemporaryDir folder;
        const QString log = folder.filePath("Tikvora.Log");
        Recorder recorder;
        TransferRun run(probeOrder({probeRecord(1, "127.0.0.1-3"), probeRecord(2, "127.0.0.4"),
                                    probeRecord(3, "127.0.0.2", ""), probeRecord(4, "127.0.0.3")},
                                   folder.path(), log, 3),
                        recorder);
        const auto pause = HeldPause::instant();
        prepare(run, peers.clocks.port(), pause, probeTiming());
        const auto outcome = run.run();
        QCOMPARE(outcome.attempts, 5);
        QCOMPARE(outcome.failures, 1);
        QCOMPARE(outcome.failedRows, QList<quint64> {2});
        const QStringList lines = recorder.lines();
        QCOMPARE(lines.first(), t(ProbeStart));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList {t(ProbeEnd), summary(5, 1)}));
        // Each address line is followed by its own result.
        QStringList passes;
        for (qsizetype i = 1; i + 1 < lines.size() - 2; i += 2)
            passes << lines.at(i) + " | " + lines.at(i + 1);
        passes.sort();
        const QString at = t(RunAddress) + ' ';
        QCOMPARE(passes,
                 (QStringList {at + "127.0.0.1 | " + t(Reachable), at + "127.0.0.2 | " + t(Reachable),
                               at + "127.0.0.3 | " + t(Reachable), at + "127.0.0.3 | " + t(Reachable),
                               at + "127.0.0.4 | " + t(NotReachableRefused)}));
        QTRY_COMPARE(peers.received().size(), 4);
        for (const auto &[address, bytes] : peers.received())
            QVERIFY2(bytes.isEmpty(), qPrintable(address));
        QCOMPARE(pause->started(), 0);
        const auto file = TextFile::read(log);
        QVERIFY(file.ok());
        QCOMPARE(file->lines.size(), lines.size());
        QVERIFY(file->lines.last().endsWith(t(ProbeStart)));
        QVERIFY(file->lines.first().endsWith(summary(5, 1)));
    }

    // Stop as for a send: the clock under way finishes, no further one is
    // tried, and the run says it was stopped.
    void probeStopLetsTheClockUnderWayFinish()
    {
        ProbeClocks peers;
        QVERIFY(peers.listen());
        QTemporaryDir folder;
        Recorder recorder;
        TransferRun run(probeOrder({probeRecord(1, "127.0.0.5"), probeRecord(2, "127.0.0.1")}, folder.path()),
                        recorder);
        prepare(run, peers.clocks.port(), HeldPause::instant(), probeTiming());
        run.start();
        run.stop();
        QVERIFY(run.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!run.isRunning(), kHangGuardMs);
        QCOMPARE(recorder.events(),
                 (QStringList {t(ProbeStart), t(RunAddress) + " 127.0.0.5", t(NotReachableTimedOut),
                               "status 1: " + kStamp + t(NotReachableTimedOut), t(ProbeStopped), t(ProbeEnd),
                               summary(1, 1), notReached(1)}));
        QCOMPARE(peers.clocks.connections(), 0);
    }

    void probeFailureWording_data()
    {
        QTest::addColumn<TcpClient::ConnectFailure>("failure");
        QTest::addColumn<QString>("expected");
        const QString detail = QStringLiteral("Network unreachable");
        QTest::newRow("refused") << TcpClient::ConnectFailure::Refused << t(NotReachableRefused);
        QTest::newRow("time-out") << TcpClient::ConnectFailure::TimedOut << t(NotReachableTimedOut);
        QTest::newRow("host not found")
            << TcpClient::ConnectFailure::HostNotFound << t(NotReachableHostNotFound);
        QTest::newRow("other") << TcpClient::ConnectFailure::Other << t(NotReachable) + ": " + detail;
    }
    void probeFailureWording()
    {
        QFETCH(TcpClient::ConnectFailure, failure);
        QFETCH(QString, expected);
        QCOMPARE(TransferTexts::notReachable(m_texts, failure, QStringLiteral("Network unreachable")),
                 expected);
        // A text file without the entries still words every reason.
        QCOMPARE(TransferTexts::notReachable(TextTable(), failure, QStringLiteral("Network unreachable")),
                 expected);
    }

    // A text file without the program's own report entries still words
    // them, as the delivered file does; the original entries stay empty.
    void reportsOfAnOlderTextFile()
    {
        for (int entry : {UnknownProfile, ProfileUnreadable, BadAddress, NotSent, LogUnwritable, RunStopped,
                          ProbeStart, Reachable, NotReachableRefused, NotReachableTimedOut,
                          NotReachableHostNotFound, NotReachable, ProbeEnd, ProbeStopped}) {
            QVERIFY(!t(entry).isEmpty());
            QCOMPARE(TransferTexts::text(TextTable(), entry), t(entry));
        }
        QCOMPARE(TransferTexts::text(TextTable(), Sent), QString());
    }
};

QTEST_GUILESS_MAIN(TestTransferRun)
#include "TestTransferRun.moc"
