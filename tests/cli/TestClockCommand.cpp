#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>

namespace {
const QString kCli = QStringLiteral(PORTABLE_DIR "/tikvora-cli");

QByteArray frame(const QByteArray &payload)
{
    return QByteArray("\x02\xFF$", 3) + payload + '\x03';
}

// Starts the simulator on a free port and returns the port it reports.
quint16 startClock(QProcess &process, const QStringList &extra = {})
{
    process.start(kCli, QStringList {"clock", "--listen", "127.0.0.1:0"} + extra);
    if (!process.waitForStarted(5000))
        return 0;
    QByteArray first;
    for (int i = 0; i < 100 && !first.contains('\n'); ++i) {
        process.waitForReadyRead(100);
        first += process.readLine();
    }
    const QByteArray prefix = "listening on 127.0.0.1:";
    return first.startsWith(prefix) ? quint16(first.mid(prefix.size()).trimmed().toUInt()) : 0;
}

void visit(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(bytes);
    QVERIFY(socket.waitForBytesWritten(5000));
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        QVERIFY(socket.waitForDisconnected(5000));
}
} // namespace

class TestClockCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsWhatEachConnectionGave()
    {
        QProcess clock;
        const quint16 port = startClock(clock, {"--count", "2"});
        QVERIFY(port != 0);
        const QByteArray schedule = "X070010" + QByteArray("240000").repeated(19);
        visit(port,
              frame(schedule) +
                  frame("V5" + QByteArray("05").repeated(15) +
                        "000000000000"
                        "1+0000") +
                  frame("B1\xB2"));
        visit(port, "noise" + frame("B1\x01") + QByteArray("\x02\xFF$X07", 6));
        QVERIFY(clock.waitForFinished(5000));
        QCOMPARE(clock.exitStatus(), QProcess::NormalExit);
        QCOMPARE(clock.exitCode(), 0);

        const QStringList lines =
            QString::fromUtf8(clock.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + 1 + 20 + 7 + 1 + 1 + 5);
        QVERIFY(lines.at(0).startsWith("connection 1 from 127.0.0.1:"));
        QCOMPARE(lines.at(1), "schedule:");
        QCOMPARE(lines.at(2), "  1. 07:00  break 10");
        QCOMPARE(lines.at(21), " 20. --:--  empty");
        QCOMPARE(lines.at(22), "volume: 5");
        QCOMPARE(lines.at(26), "time server: 0.0.0.0");
        QCOMPARE(lines.at(27), "daylight saving: on");
        QCOMPARE(lines.at(28), "zone offset: +00:00");
        QCOMPARE(lines.at(29), "brightness: 50");
        QCOMPARE(lines.at(30), "connection 1 closed after 186 bytes");
        QVERIFY(lines.at(31).startsWith("connection 2 from 127.0.0.1:"));
        QCOMPARE(lines.mid(32),
                 (QStringList {
                     "ignored 5 bytes outside a frame", "cannot read brightness frame: byte <01> lacks bit 7",
                     "ignored an unfinished frame of 6 bytes", "connection 2 closed after 18 bytes"}));
    }

    void stopsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("terminate") << int(SIGTERM);
    }
    void stopsOnSignal()
    {
        QFETCH(int, signal);
        QProcess clock;
        QVERIFY(startClock(clock) != 0);
        ::kill(pid_t(clock.processId()), signal);
        QVERIFY(clock.waitForFinished(5000));
        QCOMPARE(clock.exitStatus(), QProcess::NormalExit);
        QCOMPARE(clock.exitCode(), 0);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no port") << QStringList {"--listen", "127.0.0.1"};
        QTest::newRow("port out of range") << QStringList {"--listen", "127.0.0.1:70000"};
        QTest::newRow("port with a sign") << QStringList {"--listen", "127.0.0.1:+80"};
        QTest::newRow("port missing after the colon") << QStringList {"--listen", "127.0.0.1:"};
        QTest::newRow("not an address") << QStringList {"--listen", "clock:10001"};
        QTest::newRow("count zero") << QStringList {"--count", "0"};
        QTest::newRow("count not a number") << QStringList {"--count", "two"};
        QTest::newRow("count without value") << QStringList {"--count"};
        QTest::newRow("unknown option") << QStringList {"--loud"};
        QTest::newRow("listen twice") << QStringList {"--listen=127.0.0.1:1", "--listen", "127.0.0.1:2"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QProcess clock;
        clock.start(kCli, QStringList {"clock"} + arguments);
        QVERIFY(clock.waitForFinished(5000));
        QCOMPARE(clock.exitCode(), 2);
        QVERIFY(clock.readAllStandardOutput().isEmpty());
        QVERIFY(clock.readAllStandardError().contains("Usage:\n  tikvora-cli clock [--listen"));
    }

    void portInUse()
    {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost));
        QProcess clock;
        clock.start(kCli, {"clock", "--listen", QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())});
        QVERIFY(clock.waitForFinished(5000));
        QCOMPARE(clock.exitCode(), 1);
        QVERIFY(clock.readAllStandardError().contains("cannot listen on 127.0.0.1:"));
    }

    void help()
    {
        QProcess clock;
        clock.start(kCli, {"clock", "--help"});
        QVERIFY(clock.waitForFinished(5000));
        QCOMPARE(clock.exitCode(), 0);
        QVERIFY(clock.readAllStandardOutput().startsWith("Usage:\n  tikvora-cli clock [--listen"));
    }
};

QTEST_GUILESS_MAIN(TestClockCommand)
#include "TestClockCommand.moc"
