#include "platform/HostLookup.h"
#include "platform/TcpClient.h"

#include "support/LoopbackPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {
// Only a guard against a hang: every operation ends well before it on its own.
constexpr int kHangGuardMs = 30000;

// Starts one operation and runs this thread's event loop until it completes.
Result<void> await(const std::function<void(TcpClient::Done)> &operation)
{
    std::optional<Result<void>> result;
    QEventLoop loop;
    operation([&](const Result<void> &done) {
        result = done;
        loop.quit();
    });
    QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
    if (!result)
        loop.exec();
    return result.value_or(Result<void>(Error {QStringLiteral("no completion")}));
}

std::unique_ptr<TcpClient> clientFor(quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
{
    auto client = std::make_unique<TcpClient>();
    client->setHost(host);
    client->setPort(port);
    return client;
}

Result<void> connectClient(TcpClient &client)
{
    return await([&](TcpClient::Done done) { client.connectToHost(std::move(done)); });
}

Result<void> write(TcpClient &client, const QByteArray &bytes)
{
    return await([&](TcpClient::Done done) { client.write(bytes, std::move(done)); });
}

Result<void> closeClient(TcpClient &client)
{
    return await([&](TcpClient::Done done) { client.closeGracefully(std::move(done)); });
}
} // namespace

class TestTcpClient : public QObject
{
    Q_OBJECT

private slots:
    void writesWholeArraysThenClosesInOrder_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("address") << "127.0.0.1";
        QTest::newRow("name looked up") << "localhost";
    }
    void writesWholeArraysThenClosesInOrder()
    {
        QFETCH(QString, host);
        LoopbackListener listener;
        QVERIFY(listener.isListening());
        auto client = clientFor(listener.port(), host);
        const auto connected = connectClient(*client);
        QVERIFY2(connected.ok(), qPrintable(connected.ok() ? QString() : connected.error().message));
        QVERIFY(client->isConnected());
        LoopbackSocket peer = listener.accept();
        QVERIFY(peer.isValid());

        const QByteArray big(200000, 'x'); // more than one socket buffer takes at once
        QVERIFY(write(*client, "first").ok());
        QVERIFY(write(*client, big).ok());
        QVERIFY(closeClient(*client).ok());
        client->abort();
        QVERIFY(!client->isConnected());

        const auto received = peer.receiveAll(5000);
        QCOMPARE(received.bytes.size(), 5 + big.size());
        QVERIFY(received.bytes.startsWith("firstxxx"));
        QVERIFY(received.ended);
        QVERIFY(!received.reset);
    }

    // Whatever the peer sends is thrown away as it arrives, however much it
    // is: memory stays bounded, and the close finds no unread input, which
    // would turn it into a reset that could make the clock drop what it got.
    void inputIsThrownAwayAsItArrives_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("a few bytes") << qint64(20);
        QTest::newRow("a flood, many times the read buffer") << qint64(64) * TcpClient::kInputChunkBytes;
    }
    void inputIsThrownAwayAsItArrives()
    {
        QFETCH(qint64, size);
        LoopbackListener listener;
        auto client = clientFor(listener.port());
        QVERIFY(connectClient(*client).ok());
        LoopbackSocket peer = listener.accept();
        QVERIFY(write(*client, "message").ok());
        // The peer sends on its own thread: the system takes the flood only
        // as fast as the client throws it away.
        std::thread sender([&peer, size] { peer.send(QByteArray(size, 'z')); });
        QTRY_COMPARE_WITH_TIMEOUT(client->inputDiscarded(), size, kHangGuardMs);
        sender.join();
        QVERIFY(closeClient(*client).ok());
        client->abort();
        const auto received = peer.receiveAll(5000);
        QVERIFY(!received.reset);
        QVERIFY(received.ended);
        QCOMPARE(received.bytes, QByteArray("message"));
    }

    void refusedConnection()
    {
        quint16 port = 0;
        {
            LoopbackListener listener;
            port = listener.port();
        }
        auto client = clientFor(port);
        const auto connected = connectClient(*client);
        QVERIFY(!connected.ok());
        QCOMPARE(connected.error().message, QStringLiteral("Connection refused"));
        QCOMPARE(client->lastConnectFailure(), TcpClient::ConnectFailure::Refused);
        QVERIFY(!client->isConnected());
        QVERIFY(!write(*client, "x").ok());
        QVERIFY(closeClient(*client).ok());
    }

    void unansweredConnectionTimesOut()
    {
        SilentListener silent;
        QVERIFY(silent.listener.isListening());
        QVERIFY(silent.filler.isValid());
        auto client = clientFor(silent.listener.port());
        client->setConnectTimeout(300);
        QElapsedTimer timer;
        timer.start();
        const auto connected = connectClient(*client);
        const qint64 elapsed = timer.elapsed();
        QVERIFY(!connected.ok());
        QCOMPARE(connected.error().message, QStringLiteral("Socket operation timed out"));
        QCOMPARE(client->lastConnectFailure(), TcpClient::ConnectFailure::TimedOut);
        QVERIFY2(elapsed >= 290, qPrintable(QString::number(elapsed)));
        QVERIFY(!client->isConnected());
    }

    // A name that is no host name at all ("a..b" has an empty label) fails
    // before any look-up is asked of the network.
    void nameThatIsNoHost()
    {
        auto client = clientFor(1, QStringLiteral("a..b"));
        const auto connected = connectClient(*client);
        QVERIFY(!connected.ok());
        QCOMPARE(connected.error().message, QStringLiteral("Host not found"));
        QCOMPARE(client->lastConnectFailure(), TcpClient::ConnectFailure::HostNotFound);
    }

    // A look-up that never answers, as with a DNS server that has gone: the
    // connection times out as any other, and neither its end nor the
    // client's waits for the look-up, which is abandoned; its late answer
    // is dropped. (Qt's own look-ups held the program's exit for them.)
    void unansweredLookUpIsAbandoned()
    {
        std::promise<void> gate;
        const std::shared_future<void> opened = gate.get_future().share();
        HostLookup::setResolver([opened](const QString &) -> Result<HostLookup::Addresses> {
            opened.wait();
            return HostLookup::Addresses {QHostAddress(QHostAddress::LocalHost)};
        });
        LoopbackListener listener;
        QVERIFY(listener.isListening());
        auto client = clientFor(listener.port(), QStringLiteral("clock.test"));
        client->setConnectTimeout(200);
        QElapsedTimer timer;
        timer.start();
        const auto connected = connectClient(*client);
        QVERIFY(!connected.ok());
        QCOMPARE(connected.error().message, QStringLiteral("Socket operation timed out"));
        QCOMPARE(client->lastConnectFailure(), TcpClient::ConnectFailure::TimedOut);
        QCOMPARE(HostLookup::running(), 1);
        client.reset();
        QVERIFY2(timer.elapsed() < kHangGuardMs / 2, qPrintable(QString::number(timer.elapsed())));
        gate.set_value();
        QTRY_COMPARE(HostLookup::running(), 0);
        QCoreApplication::processEvents();
        HostLookup::setResolver({});
    }

    // A name is connected to at the address it stands for, an IPv4 one
    // first; one that stands for none is "Host not found".
    void namesAreLookedUp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("found") << "clock.test" << QString();
        QTest::newRow("not found") << "other.test"
                                   << "Host not found";
    }
    void namesAreLookedUp()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        HostLookup::setResolver([](const QString &asked) -> Result<HostLookup::Addresses> {
            if (asked == QLatin1String("clock.test"))
                return HostLookup::Addresses {QHostAddress(QHostAddress::LocalHostIPv6),
                                              QHostAddress(QHostAddress::LocalHost)};
            return Error {QStringLiteral("Host not found")};
        });
        LoopbackListener listener;
        QVERIFY(listener.isListening());
        auto client = clientFor(listener.port(), name);
        const auto connected = connectClient(*client);
        HostLookup::setResolver({});
        QCOMPARE(connected.ok() ? QString() : connected.error().message, error);
        QCOMPARE(client->lastConnectFailure(),
                 error.isEmpty() ? TcpClient::ConnectFailure::None : TcpClient::ConnectFailure::HostNotFound);
        client->abort();
    }

    // A connection that comes about clears the reason of the one before.
    void connectionClearsTheLastFailure()
    {
        LoopbackListener listener;
        QVERIFY(listener.isListening());
        auto client = clientFor(listener.port(), QStringLiteral("a..b"));
        QVERIFY(!connectClient(*client).ok());
        QCOMPARE(client->lastConnectFailure(), TcpClient::ConnectFailure::HostNotFound);
        client->setHost(QStringLiteral("127.0.0.1"));
        QVERIFY(connectClient(*client).ok());
        QCOMPARE(client->lastConnectFailure(), TcpClient::ConnectFailure::None);
        client->abort();
    }

    void connectFailureOfEachSocketError_data()
    {
        QTest::addColumn<QAbstractSocket::SocketError>("error");
        QTest::addColumn<TcpClient::ConnectFailure>("failure");
        QTest::newRow("refused") << QAbstractSocket::ConnectionRefusedError
                                 << TcpClient::ConnectFailure::Refused;
        QTest::newRow("time-out") << QAbstractSocket::SocketTimeoutError
                                  << TcpClient::ConnectFailure::TimedOut;
        QTest::newRow("host not found")
            << QAbstractSocket::HostNotFoundError << TcpClient::ConnectFailure::HostNotFound;
        QTest::newRow("network unreachable")
            << QAbstractSocket::NetworkError << TcpClient::ConnectFailure::Other;
        QTest::newRow("remote closed")
            << QAbstractSocket::RemoteHostClosedError << TcpClient::ConnectFailure::Other;
        QTest::newRow("unknown") << QAbstractSocket::UnknownSocketError << TcpClient::ConnectFailure::Other;
    }
    void connectFailureOfEachSocketError()
    {
        QFETCH(QAbstractSocket::SocketError, error);
        QFETCH(TcpClient::ConnectFailure, failure);
        QCOMPARE(TcpClient::connectFailureOf(error), failure);
    }

    void writeToAPeerThatHasGone_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("writeFirst");
        QTest::newRow("peer closed") << false << false;
        QTest::newRow("peer reset") << true << false;
        QTest::newRow("peer closed after a write") << false << true;
        QTest::newRow("peer reset after a write") << true << true;
    }
    void writeToAPeerThatHasGone()
    {
        QFETCH(bool, reset);
        QFETCH(bool, writeFirst);
        LoopbackListener listener;
        auto client = clientFor(listener.port());
        QVERIFY(connectClient(*client).ok());
        if (writeFirst)
            QVERIFY(write(*client, "first").ok());
        LoopbackSocket peer = listener.accept();
        reset ? peer.resetClose() : peer.close();
        // The client learns of it from its event loop, with the peer's wording.
        QTRY_VERIFY_WITH_TIMEOUT(!client->isConnected(), kHangGuardMs);
        const auto written = write(*client, QByteArray(1000, 'x'));
        QVERIFY(!written.ok());
        const QString message = written.error().message;
        QVERIFY2(message.contains("closed") || message.contains("reset"), qPrintable(message));
        // Whatever the wording, closing what is left must not fail or hang.
        QVERIFY(closeClient(*client).ok());
        client->abort();
    }

    void reconnectAfterFailure()
    {
        LoopbackListener listener;
        auto client = clientFor(1);
        QVERIFY(!connectClient(*client).ok());
        client->setPort(listener.port());
        QVERIFY(connectClient(*client).ok());
        QVERIFY(client->isConnected());
    }

    // A completion comes from the event loop, never from inside the call,
    // and never after the client was told to drop the connection or was
    // destroyed.
    void completionsComeLaterOrNotAtAll_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("aborted") << false;
        QTest::newRow("destroyed") << true;
    }
    void completionsComeLaterOrNotAtAll()
    {
        QFETCH(bool, destroy);
        auto client = clientFor(1);
        int calls = 0;
        client->write("x", [&](const Result<void> &) { ++calls; });
        QCOMPARE(calls, 0);
        QTRY_COMPARE(calls, 1);

        SilentListener silent;
        client->setPort(silent.listener.port());
        client->setConnectTimeout(50);
        client->connectToHost([&](const Result<void> &) { ++calls; });
        client->write("y", [&](const Result<void> &) { ++calls; }); // fails at once: not connected
        if (destroy)
            client.reset();
        else
            client->abort();
        // Dropping the connection stopped its time-out; whatever was queued
        // is delivered now, or dropped.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestTcpClient)
#include "TestTcpClient.moc"
