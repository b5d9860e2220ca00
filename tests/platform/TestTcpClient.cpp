#include "platform/TcpClient.h"

#include "../support/LoopbackPeer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

class TestTcpClient : public QObject
{
    Q_OBJECT

private:
    static TcpClient clientFor(quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
    {
        TcpClient client;
        client.setHost(host);
        client.setPort(port);
        return client;
    }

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
        TcpClient client;
        client.setHost(host);
        client.setPort(listener.port());
        const auto connected = client.connectToHost();
        QVERIFY2(connected.ok(), qPrintable(connected.ok() ? QString() : connected.error().message));
        QVERIFY(client.isConnected());
        LoopbackSocket peer = listener.accept();
        QVERIFY(peer.isValid());

        const QByteArray big(200000, 'x'); // more than one socket buffer takes at once
        QVERIFY(client.write("first").ok());
        QVERIFY(client.write(big).ok());
        client.clearInput();
        QVERIFY(client.closeGracefully().ok());
        client.disconnect();
        QVERIFY(!client.isConnected());

        const auto received = peer.receiveAll(5000);
        QCOMPARE(received.bytes.size(), 5 + big.size());
        QVERIFY(received.bytes.startsWith("firstxxx"));
        QVERIFY(received.ended);
        QVERIFY(!received.reset);
    }

    // Input the program never reads must not turn its close into a reset,
    // which could make the clock drop what it was sent.
    void unreadInputIsClearedBeforeClosing_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("reset");
        QTest::newRow("cleared: orderly end") << true << false;
        QTest::newRow("left unread: the system resets") << false << true;
    }
    void unreadInputIsClearedBeforeClosing()
    {
        QFETCH(bool, clear);
        QFETCH(bool, reset);
        LoopbackListener listener;
        TcpClient client = clientFor(listener.port());
        QVERIFY(client.connectToHost().ok());
        LoopbackSocket peer = listener.accept();
        QVERIFY(client.write("message").ok());
        QVERIFY(peer.send("hello from the clock"));
        // The peer's bytes travel to the client's system; no event loop runs
        // meanwhile, as on the transfer thread, so the socket has not read them.
        QThread::msleep(50);
        if (clear)
            client.clearInput();
        QVERIFY(client.closeGracefully().ok());
        client.disconnect();
        const auto received = peer.receiveAll(5000);
        QCOMPARE(received.reset, reset);
        if (!reset)
            QCOMPARE(received.bytes, QByteArray("message"));
    }

    void refusedConnection()
    {
        quint16 port = 0;
        {
            LoopbackListener listener;
            port = listener.port();
        }
        TcpClient client = clientFor(port);
        const auto connected = client.connectToHost();
        QVERIFY(!connected.ok());
        QCOMPARE(connected.error().message, QStringLiteral("Connection refused"));
        QVERIFY(!client.isConnected());
        QVERIFY(!client.write("x").ok());
        client.clearInput();
        QVERIFY(client.closeGracefully().ok());
    }

    void unansweredConnectionTimesOut()
    {
        SilentListener silent;
        QVERIFY(silent.listener.isListening());
        QVERIFY(silent.filler.isValid());
        TcpClient client = clientFor(silent.listener.port());
        client.setConnectTimeout(300);
        QElapsedTimer timer;
        timer.start();
        const auto connected = client.connectToHost();
        const qint64 elapsed = timer.elapsed();
        QVERIFY(!connected.ok());
        QCOMPARE(connected.error().message, QStringLiteral("Socket operation timed out"));
        QVERIFY2(elapsed >= 290 && elapsed < 1500, qPrintable(QString::number(elapsed)));
        QVERIFY(!client.isConnected());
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
        TcpClient client = clientFor(listener.port());
        QVERIFY(client.connectToHost().ok());
        if (writeFirst)
            QVERIFY(client.write("first").ok());
        LoopbackSocket peer = listener.accept();
        reset ? peer.resetClose() : peer.close();
        QThread::msleep(50);
        // The first write may still be taken by the system; by the next ones
        // the peer's answer has arrived and they fail with its wording.
        QString message;
        for (int i = 0; i < 3 && message.isEmpty(); ++i) {
            const auto written = client.write(QByteArray(1000, 'x'));
            if (!written.ok())
                message = written.error().message;
            QThread::msleep(50);
        }
        QVERIFY(!message.isEmpty());
        QVERIFY2(message.contains("closed") || message.contains("reset"), qPrintable(message));
        // Whatever the wording, closing what is left must not fail or hang.
        client.clearInput();
        QVERIFY(client.closeGracefully().ok());
        client.disconnect();
    }

    void reconnectAfterFailure()
    {
        LoopbackListener listener;
        TcpClient client = clientFor(1);
        QVERIFY(!client.connectToHost().ok());
        client.setPort(listener.port());
        QVERIFY(client.connectToHost().ok());
        QVERIFY(client.isConnected());
    }
};

QTEST_GUILESS_MAIN(TestTcpClient)
#include "TestTcpClient.moc"
