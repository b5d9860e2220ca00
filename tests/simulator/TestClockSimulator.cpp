#include "simulator/ClockSimulator.h"
#include "support/EnglishTexts.h"

#include "support/LoopbackPeer.h"

#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/socket.h>

namespace {
QByteArray frame(const QByteArray &payload)
{
    return QByteArray("\x02\xFF$", 3) + payload + '\x03';
}

const QByteArray kMessages = frame("X070010" + QByteArray("240000").repeated(19)) +
    frame("V5" + QByteArray("05").repeated(15) + "0000000000001+0000") + frame("B1\xB2");
const QByteArray kOpenFrame("\x02\xFF$X07", 6);

struct Closed
{
    QStringList lines;
    QByteArray bytes;
};

// Listens on loopback and keeps the account of every connection that ends.
class Clock : public QObject
{
public:
    Clock()
    {
        connect(&simulator, &ClockSimulator::connectionClosed, this,
                [this](int number, const QStringList &lines, const QByteArray &bytes) {
                    closed[number] = Closed {lines, bytes};
                });
        connect(&simulator, &ClockSimulator::lineTold, this, [this](int, const QString &) { ++told; });
    }
    bool listen() { return simulator.listen(QHostAddress::LocalHost, 0).ok(); }

    ClockSimulator simulator;
    QMap<int, Closed> closed;
    qint64 told = 0;
};
} // namespace

class TestClockSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installEnglishTexts(); }

    // 200 clients at once, each sending the three messages: every one is
    // served and told, and none is left open.
    void twoHundredConnectionsAtOnce()
    {
        constexpr int kClients = 200;
        Clock clock;
        QVERIFY(clock.listen());
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, clock.simulator.port());
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(clients.begin(), clients.end(),
                        [](const auto &c) { return c->state() == QAbstractSocket::ConnectedState; }),
            20000);
        QTRY_COMPARE_WITH_TIMEOUT(clock.simulator.openCount(), kClients, 20000);
        for (const auto &client : clients)
            client->write(kMessages);
        for (const auto &client : clients)
            client->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(clock.closed.size(), kClients, 20000);
        for (const Closed &closed : std::as_const(clock.closed)) {
            QCOMPARE(closed.bytes, kMessages);
            QVERIFY(closed.lines.contains("brightness: 50"));
            QCOMPARE(closed.lines.last().section(' ', 2), QStringLiteral("closed after 186 bytes"));
        }
        QCOMPARE(clock.simulator.connectionCount(), kClients);
        QCOMPARE(clock.simulator.openCount(), 0);
        QCOMPARE(clock.simulator.peakOpenCount(), kClients);
        QVERIFY(clock.simulator.peakHeldBytes() <= ClockSimulator::kMaxHeldBytes);
    }

    // Peers that stop halfway: one that goes silent (as one that vanished
    // without a word) is dropped after the idle time, one that ends its
    // sending side or resets is told at once; meanwhile others are served.
    void halfOpenConnections()
    {
        constexpr int kEach = 20;
        Clock clock;
        clock.simulator.setIdleTimeout(300);
        QVERIFY(clock.listen());
        const quint16 port = clock.simulator.port();
        std::vector<LoopbackSocket> silent;
        std::vector<LoopbackSocket> halfClosed;
        for (int i = 0; i < kEach; ++i) {
            silent.push_back(loopbackConnect("127.0.0.1", port));
            halfClosed.push_back(loopbackConnect("127.0.0.1", port));
            LoopbackSocket resetting = loopbackConnect("127.0.0.1", port);
            QVERIFY(silent.back().send(kOpenFrame) && halfClosed.back().send(kOpenFrame) &&
                    resetting.send(kOpenFrame));
            ::shutdown(halfClosed.back().fd(), SHUT_WR);
            resetting.resetClose();
        }
        // Served while the silent ones hang on.
        QTcpSocket good;
        good.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(good.waitForConnected(5000));
        good.write(kMessages);
        good.disconnectFromHost();
        const int goodNumber = 3 * kEach + 1;
        QTRY_VERIFY_WITH_TIMEOUT(clock.closed.contains(goodNumber), 5000);
        QVERIFY(clock.closed.value(goodNumber).lines.contains("brightness: 50"));

        QTRY_COMPARE_WITH_TIMEOUT(clock.closed.size(), 3 * kEach + 1, 10000);
        QCOMPARE(clock.simulator.openCount(), 0);
        int idle = 0;
        for (const Closed &closed : std::as_const(clock.closed)) {
            if (closed.bytes == kMessages)
                continue;
            // A reset may make the system drop bytes that were not read yet.
            if (closed.bytes.isEmpty())
                continue;
            QCOMPARE(closed.bytes, kOpenFrame);
            QVERIFY(closed.lines.contains("ignored an unfinished frame of 6 bytes"));
            if (closed.lines.contains("nothing received for 0.3 s"))
                ++idle;
        }
        QCOMPARE(idle, kEach);
        QVERIFY(clock.simulator.peakHeldBytes() <= ClockSimulator::kMaxHeldBytes);
        // The silent peers find their connections closed.
        for (const LoopbackSocket &peer : silent) {
            const LoopbackSocket::Received received = peer.receiveAll(2000);
            QVERIFY(received.ended || received.reset);
        }
    }

    // A connection that sends without end keeps only a bounded account;
    // every line is still told.
    void keptAccountIsBounded()
    {
        constexpr int kFrames = 20000;
        Clock clock;
        QVERIFY(clock.listen());
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, clock.simulator.port());
        QVERIFY(client.waitForConnected(5000));
        client.write(frame("B1\x01").repeated(kFrames));
        client.disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(clock.closed.size(), 1, 20000);
        const Closed &closed = clock.closed.first();
        QCOMPARE(closed.lines.size(), ClockSimulator::kMaxKeptLines + 1);
        QCOMPARE(closed.lines.last(), QStringLiteral("connection 1 closed after %1 bytes").arg(7 * kFrames));
        QCOMPARE(closed.bytes.size(), ClockSimulator::kMaxKeptBytes);
        QCOMPARE(clock.told, kFrames + 2);
        QVERIFY(clock.simulator.peakHeldBytes() <= ClockSimulator::kMaxHeldBytes);
    }

    // A peer that opens a frame and then sends without end, never its end
    // byte: the simulator holds no more than its bound while it reads on,
    // serves others meanwhile, and at the end tells the bytes it ignored.
    void endlessBytesWithoutAFrameEnd()
    {
        // Hundreds of times what the simulator may hold.
        constexpr qint64 kEndless = qint64 {32} * 1024 * 1024;
        constexpr qint64 kTopUp = qint64 {1} << 20;
        Clock clock;
        QVERIFY(clock.listen());
        QTcpSocket endless;
        endless.connectToHost(QHostAddress::LocalHost, clock.simulator.port());
        QVERIFY(endless.waitForConnected(5000));
        qint64 written = 0;
        bool sending = true;
        const QByteArray chunk(kTopUp, 'A');
        const auto topUp = [&] {
            while (sending && endless.bytesToWrite() < kTopUp)
                endless.write(chunk);
        };
        connect(&endless, &QTcpSocket::bytesWritten, this, [&](qint64 bytes) {
            written += bytes;
            topUp();
        });
        endless.write(kOpenFrame);
        topUp();
        QTRY_VERIFY_WITH_TIMEOUT(written >= kEndless, 60000);

        // Still served while the endless one goes on.
        QTcpSocket good;
        good.connectToHost(QHostAddress::LocalHost, clock.simulator.port());
        QVERIFY(good.waitForConnected(5000));
        good.write(kMessages);
        good.disconnectFromHost();
        QTRY_VERIFY_WITH_TIMEOUT(clock.closed.contains(2), 20000);
        QVERIFY(clock.closed.value(2).lines.contains("brightness: 50"));
        QVERIFY(!clock.closed.contains(1));
        QCOMPARE(clock.simulator.openCount(), 1);

        sending = false;
        endless.disconnectFromHost();
        QTRY_VERIFY_WITH_TIMEOUT(clock.closed.contains(1), 60000);
        const Closed &closed = clock.closed.value(1);
        QCOMPARE(closed.lines.size(), 3);
        QCOMPARE(closed.lines.at(1), QStringLiteral("ignored %1 bytes outside a frame").arg(written));
        QCOMPARE(closed.lines.at(2), QStringLiteral("connection 1 closed after %1 bytes").arg(written));
        QCOMPARE(closed.bytes.size(), ClockSimulator::kMaxKeptBytes);
        // Measured while full: the kept bytes and a chunk, within the bound.
        QVERIFY(clock.simulator.peakHeldBytes() > ClockSimulator::kMaxKeptBytes);
        QVERIFY2(clock.simulator.peakHeldBytes() <= ClockSimulator::kMaxHeldBytes,
                 qPrintable(QString::number(clock.simulator.peakHeldBytes())));
    }
};

QTEST_GUILESS_MAIN(TestClockSimulator)
#include "TestClockSimulator.moc"
