/*
 * Runs the command-line program as a child process with its clock command, talks to it over
 * loopback TCP, and checks what it prints, its exit code, and its use of memory and processor
 * time. The common path is startClock() for a port, then visit() or a test's own sockets to send
 * frames, then waitForOutput() to gather text into a buffer that grows through the test.
 * Connections are numbered from 1 in the order they are accepted, so the expected lines depend on
 * the order in which a test connects. Memory and processor figures come from /proc, which ties
 * those tests to Linux.
 */
#include "profiles/ProfileWording.h"

#include "support/LoopbackPeer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace {
const QString kCli = QStringLiteral(PORTABLE_DIR "/tikvora-cli");

// The simulator installs no text table: its labels are the compiled-in ones.
QByteArray brightnessLine(int percent)
{
    // The line feed is part of the result, so a search for it matches only once the whole line has
    // been printed.
    return (ProfileWording::brightness(percent) + u'\n').toUtf8();
}

// Wraps a payload in the three start bytes and the end byte 0x03, so a frame is four bytes longer
// than its payload: "B1" and one value byte make 7. The byte totals expected in the tests rest on
// this.
QByteArray frame(const QByteArray &payload)
{
    // The explicit length 3 fixes how much of the literal is taken, and '$' is no hexadecimal
    // digit, so the escape \xFF ends before it.
    return QByteArray("\x02\xFF$", 3) + payload + '\x03';
}

// Starts the simulator on a free port and returns the port it reports.
quint16 startClock(QProcess &process, const QStringList &extra = {})
{
    // Port 0 lets the system pick a free port, so tests don't collide with each other or with a
    // service already running. The real port is known only from the first line printed.
    process.start(kCli, QStringList {"clock", "--listen", "127.0.0.1:0"} + extra);
    if (!process.waitForStarted(5000))
        return 0;
    QByteArray first;
    // At most 100 waits of 100 ms, about 10 s. readLine() can return part of a line, so the pieces
    // are joined until the line feed arrives. It takes no more than one line, which leaves later
    // output for the test to read.
    for (int i = 0; i < 100 && !first.contains('\n'); ++i) {
        process.waitForReadyRead(100);
        first += process.readLine();
    }
    const QByteArray prefix = "listening on 127.0.0.1:";
    // 0 stands for failure: a first line that begins otherwise gives it, and so does text after
    // the prefix that is no number, because toUInt() then returns 0. Callers must check for it
    // before they connect.
    return first.startsWith(prefix) ? quint16(first.mid(prefix.size()).trimmed().toUInt()) : 0;
}

// Reads the simulator's output into `output` until it holds `needle`.
bool waitForOutput(QProcess &process, QByteArray &output, const QByteArray &needle, int timeoutMs = 10000)
{
    // The buffer belongs to the caller and is only added to. Text split over two reads is
    // therefore still found, and a needle that is already in the buffer ends the wait at once.
    QElapsedTimer timer;
    timer.start();
    while (!output.contains(needle) && timer.elapsed() < timeoutMs) {
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
    }
    return output.contains(needle);
}

// A number from /proc/PID/status, such as VmHWM (peak memory) in kB.
qint64 statusValue(qint64 pid, const QByteArray &name)
{
    // A line such as "VmHWM:    5120 kB" gives 5120: the name and colon are cut off, the blanks
    // trimmed, and the first word converted. -1 means that the file can't be opened or has no such
    // line.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Processor time the process has used, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The search is for the last ')' because the command name may itself hold one. Skipping ") "
    // makes field 3 index 0, so field 14 is index 11 and field 15 is index 12.
    const QByteArray text = stat.readAll();
    // Fields after the command name, which may hold blanks: state is field 3,
    // user and system time fields 14 and 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// A brightness byte carries the percentage in its low seven bits with bit 7 set: 0xB2 is 0x80 +
// 50, so 50 percent. 0x01 has bit 7 clear and is reported as unreadable.
const QByteArray kBadBrightness = frame("B1\x01");
const QByteArray kGoodBrightness = frame("B1\xB2");

// Makes one whole connection: connect, send, disconnect. A failed QVERIFY here marks the test as
// failed but returns only from this function, so the calling test still runs on.
void visit(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(socket.waitForConnected(5000));
    socket.write(bytes);
    QVERIFY(socket.waitForBytesWritten(5000));
    socket.disconnectFromHost();
    // waitForDisconnected() returns false on a socket that is already unconnected, so it is called
    // only while the disconnect is still under way.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        QVERIFY(socket.waitForDisconnected(5000));
}
} // namespace

class TestClockCommand : public QObject
{
    Q_OBJECT

private slots:
    // With a count of 2 the simulator exits by itself after the second connection, so the test
    // waits for its end without a signal. The second visit starts only after the first connection
    // is reported closed; overlapping ones would add lines that name the connection.
    void printsWhatEachConnectionGave()
    {
        QProcess clock;
        const quint16 port = startClock(clock, {"--count", "2"});
        QVERIFY(port != 0);
        // One used entry, 07:00 with 10, and 19 empty ones, six characters each. With the leading
        // 'X' that is 1 + 20 * 6 = 121 bytes, or 125 as a frame.
        const QByteArray schedule = "X070010" + QByteArray("240000").repeated(19);
        // The payload of the middle frame has 2 + 30 + 12 + 6 = 50 bytes, so the visit sends 125 +
        // 54 + 7 = 186 bytes, the total that the closing line must show.
        visit(port,
              frame(schedule) +
                  frame("V5" + QByteArray("05").repeated(15) +
                        "000000000000"
                        "1+0000") +
                  frame("B1\xB2"));
        QByteArray output;
        QVERIFY(waitForOutput(clock, output, "connection 1 closed"));
        // Three kinds of bad input in one visit: 5 bytes before a frame, a frame with a bad value,
        // and a frame cut off after 6 bytes. Together they are 5 + 7 + 6 = 18 bytes.
        visit(port, "noise" + frame("B1\x01") + QByteArray("\x02\xFF$X07", 6));
        QVERIFY(clock.waitForFinished(5000));
        QCOMPARE(clock.exitStatus(), QProcess::NormalExit);
        QCOMPARE(clock.exitCode(), 0);

        const QStringList lines =
            QString::fromUtf8(output + clock.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // In order: the opening line, the schedule heading, 20 entries, 7 lines for the "V" frame,
        // the brightness, the closing line, and 5 lines for the second connection. The "listening
        // on" line is not among them, because startClock() has consumed it.
        QCOMPARE(lines.size(), 1 + 1 + 20 + 7 + 1 + 1 + 5);
        QVERIFY(lines.at(0).startsWith("connection 1 from 127.0.0.1:"));
        QCOMPARE(lines.at(1), ProfileWording::scheduleHeading());
        QCOMPARE(lines.at(2), ProfileWording::scheduleEntry(1, "07:00", 10));
        QCOMPARE(lines.at(21), ProfileWording::emptyEntry(20));
        QCOMPARE(lines.at(22), ProfileWording::volume("5"));
        QCOMPARE(lines.at(26), ProfileWording::timeServer("0.0.0.0"));
        QCOMPARE(lines.at(27), ProfileWording::daylightSaving("1"));
        QCOMPARE(lines.at(28), ProfileWording::zoneOffset("+0000"));
        QCOMPARE(lines.at(29), ProfileWording::brightness(50));
        QCOMPARE(lines.at(30), "connection 1 closed after 186 bytes");
        QVERIFY(lines.at(31).startsWith("connection 2 from 127.0.0.1:"));
        QCOMPARE(lines.mid(32),
                 (QStringList {
                     "ignored 5 bytes outside a frame", "cannot read brightness frame: byte <01> lacks bit 7",
                     "ignored an unfinished frame of 6 bytes", "connection 2 closed after 18 bytes"}));
    }

    // Each line is printed as soon as it is read, not when the connection
    // ends: the simulator keeps no account of a connection to print later.
    void printsAsItReads()
    {
        QProcess clock;
        const quint16 port = startClock(clock);
        QVERIFY(port != 0);
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        QVERIFY(socket.waitForConnected(5000));
        // A whole frame of 7 bytes and the first 4 of another. The brightness must appear while
        // the connection is open; the unfinished rest can be reported only when it closes, after
        // 11 bytes in all.
        socket.write(kGoodBrightness + QByteArray("\x02\xFF$X", 4));
        QVERIFY(socket.waitForBytesWritten(5000));
        QByteArray output;
        QVERIFY(waitForOutput(clock, output, brightnessLine(50)));
        QVERIFY(output.startsWith("connection 1 from 127.0.0.1:"));
        QVERIFY(!output.contains("closed"));
        socket.disconnectFromHost();
        QVERIFY(waitForOutput(clock, output, "connection 1 closed after 11 bytes\n"));
        QVERIFY(output.contains("ignored an unfinished frame of 4 bytes\n"));
        clock.terminate();
        QVERIFY(clock.waitForFinished(5000));
    }

    // Connections that overlap: a line that continues another connection
    // than the line before it says whose it is.
    void overlappingConnectionsSayWhoseLineItIs()
    {
        QProcess clock;
        const quint16 port = startClock(clock, {"--count", "2"});
        QVERIFY(port != 0);
        QByteArray output;
        QTcpSocket first;
        QTcpSocket second;
        // Connecting one after the other fixes the numbering: `first` becomes connection 1 and
        // `second` connection 2.
        for (QTcpSocket *socket : {&first, &second}) {
            socket->connectToHost(QStringLiteral("127.0.0.1"), port);
            QVERIFY(socket->waitForConnected(5000));
        }
        QVERIFY(waitForOutput(clock, output, "connection 2 from"));
        // Sends on one connection and waits for the reply before the next call, so the order of
        // lines is fixed although two sockets are open. As `output` keeps growing, each call needs
        // a text that has not been printed yet.
        const auto say = [&](QTcpSocket &socket, const QByteArray &bytes, const QByteArray &heard) {
            socket.write(bytes);
            QVERIFY(socket.waitForBytesWritten(5000));
            QVERIFY(waitForOutput(clock, output, heard));
        };
        say(first, kGoodBrightness, brightnessLine(50));
        say(second, kBadBrightness, "lacks bit 7\n");
        say(first, frame("B1\x81"), brightnessLine(1));
        first.disconnectFromHost();
        QVERIFY(waitForOutput(clock, output, "connection 1 closed"));
        second.disconnectFromHost();
        QVERIFY(clock.waitForFinished(5000));
        output += clock.readAllStandardOutput();

        QStringList lines = QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() == 10);
        QVERIFY(lines.at(0).startsWith("connection 1 from "));
        QVERIFY(lines.at(1).startsWith("connection 2 from "));
        // The first brightness gets a "connection 1:" heading because the line before it was about
        // connection 2. The closing lines carry their number themselves and need no heading.
        // Connection 1 sent two frames, 14 bytes, and connection 2 one, 7 bytes.
        QCOMPARE(lines.mid(2),
                 (QStringList {"connection 1:", ProfileWording::brightness(50),
                               "connection 2:", "cannot read brightness frame: byte <01> lacks bit 7",
                               "connection 1:", ProfileWording::brightness(1),
                               "connection 1 closed after 14 bytes", "connection 2 closed after 7 bytes"}));
    }

    // Peers that send without end: the simulator's memory stays bounded
    // (it used to keep every line it told until the connection closed,
    // about 20 bytes of memory for each byte of these frames), and it goes
    // on serving other connections meanwhile.
    void boundedUnderEndlessInput_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("chunks");
        // 400,000 frames, one told line each.
        QTest::newRow("a flood of frames") << kBadBrightness.repeated(1000) << 400;
        // 32 MB in one frame that never ends.
        QTest::newRow("bytes without a frame end") << QByteArray(1 << 16, '7') << 512;
    }
    // Compares the peak memory after a long stream with the peak after one ordinary connection.
    // The second row sends 65536 * 512 bytes, 32 MB, twice the allowed growth, so a simulator that
    // stored the frame would fail.
    void boundedUnderEndlessInput()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(int, chunks);
        constexpr qint64 kMaxGrowthKb = 16 * 1024;
        QTemporaryDir dir;
        QProcess clock;
        // So many lines are better kept out of this test's memory.
        clock.setStandardOutputFile(dir.filePath("out.txt"));
        // Under the address sanitizer freed memory waits in a quarantine of
        // 256 MB; this test is about what the simulator holds.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Appended after a colon so that options already set in the variable stay in force.
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":quarantine_size_mb=1");
        clock.setProcessEnvironment(environment);
        clock.start(kCli, {"clock", "--listen", "127.0.0.1:0"});
        QVERIFY(clock.waitForStarted(5000));
        QFile out(dir.filePath("out.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Each call starts with an empty `seen` and reads on from where the file was left, so text
        // consumed by an earlier call can't be found again. Calls must follow the order of the
        // output. Keeping the last needle.size() bytes finds a needle that is split over two
        // reads.
        const auto waitFor = [&](const QByteArray &needle) {
            QByteArray seen;
            return QTest::qWaitFor(
                [&] {
                    // Only the newest output matters.
                    seen = (seen.right(needle.size()) + out.readAll()).right(1 << 20);
                    return seen.contains(needle);
                },
                60000);
        };
        QTRY_VERIFY_WITH_TIMEOUT(out.size() > 0, 5000);
        const QByteArray first = out.readLine();
        QVERIFY(first.startsWith("listening on 127.0.0.1:"));
        const quint16 port = quint16(first.mid(first.lastIndexOf(':') + 1).trimmed().toUInt());

        visit(port, kGoodBrightness);
        QVERIFY(waitFor("connection 1 closed"));
        // Taken after one served connection, so that start-up and the first use of the network
        // code don't count as growth. VmHWM is a peak and doesn't fall when memory is freed, so
        // one later reading is enough.
        const qint64 before = statusValue(clock.processId(), "VmHWM");
        QVERIFY(before > 0);

        LoopbackSocket endless = loopbackConnect("127.0.0.1", port);
        QVERIFY(endless.isValid());
        // Opens a frame that the second row's chunks of '7' never end. These 3 bytes are counted
        // in the closing line: 3 + 7000 * 400 = 2,800,003 for the first row.
        QVERIFY(endless.send(QByteArray("\x02\xFF$", 3)));
        for (int i = 0; i < chunks; ++i)
            QVERIFY(endless.send(chunk));
        // Still serving while the endless peer is connected.
        visit(port, kGoodBrightness);
        QVERIFY(waitFor("connection 3 closed after 7 bytes"));
        endless.close();
        QVERIFY(waitFor(QStringLiteral("connection 2 closed after %1 bytes")
                            .arg(3 + qint64(chunk.size()) * chunks)
                            .toLatin1()));
        const qint64 growth = statusValue(clock.processId(), "VmHWM") - before;
        QVERIFY2(growth < kMaxGrowthKb, qPrintable(QStringLiteral("peak memory grew by %1 kB").arg(growth)));
        clock.terminate();
        QVERIFY(clock.waitForFinished(5000));
    }

    // Out of file descriptors, accepting fails: the simulator waits before it
    // tries again (it used to stop accepting for good) instead of spinning,
    // and serves new connections once descriptors are free again.
    void backsOffWhenAcceptingFails()
    {
        constexpr rlim_t kDescriptors = 32;
        constexpr int kHeld = 60;
        QProcess clock;
        // Runs in the child between fork and exec, so the limit binds the simulator and not this
        // test, which itself needs a descriptor for each held connection.
        clock.setChildProcessModifier([] {
            const rlimit limit {kDescriptors, kDescriptors};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        const quint16 port = startClock(clock);
        QVERIFY(port != 0);
        // One connection served while descriptors are free. (Under the
        // undefined-behaviour sanitizer this also fills its type cache: its
        // checks need a descriptor of their own when the cache misses.)
        QByteArray output;
        visit(port, kGoodBrightness);
        QVERIFY(waitForOutput(clock, output, "connection 1 closed"));
        std::vector<LoopbackSocket> held;
        // The kernel completes a connection before the program accepts it, so sockets can be valid
        // here although the simulator has no descriptor left for them. 60 connections against 32
        // descriptors make accepting fail for certain.
        for (int i = 0; i < kHeld; ++i) {
            held.push_back(loopbackConnect("127.0.0.1", port));
            QVERIFY(held.back().isValid());
        }
        // The pause grows after each failure; a core spinning meanwhile would
        // use all the time there is.
        QByteArray errors;
        qint64 ticksAtFirst = -1;
        QElapsedTimer sinceFirst;
        const bool pausing = QTest::qWaitFor(
            [&] {
                errors += clock.readAllStandardError();
                output += clock.readAllStandardOutput();
                // The measurement starts at the first reported failure, so the work of starting up
                // and of accepting the earlier connections is left out.
                if (ticksAtFirst < 0 && errors.contains("cannot accept a connection: ")) {
                    ticksAtFirst = cpuTicks(clock.processId());
                    sinceFirst.start();
                }
                return errors.contains("trying again in 2000 ms");
            },
            30000);
        QVERIFY2(pausing,
                 qPrintable(QStringLiteral("%1 connections, errors: %2")
                                .arg(output.count("from"))
                                .arg(QString::fromUtf8(errors))));
        const qint64 ticks = cpuTicks(clock.processId()) - ticksAtFirst;
        // Elapsed milliseconds turned into clock ticks: at 100 ticks a second, 3000 ms are 300.
        // The simulator must have used less than a quarter of them, here fewer than 75.
        const qint64 ticksThere = sinceFirst.elapsed() * ::sysconf(_SC_CLK_TCK) / 1000;
        QVERIFY2(ticks * 4 < ticksThere,
                 qPrintable(QStringLiteral("%1 of %2 ticks").arg(ticks).arg(ticksThere)));

        // Emptying the vector ends the held connections and frees the simulator's descriptors.
        // With the earlier visit as connection 1, the held ones are 2 to 61, so the closing of 61
        // shows that the waiting ones were accepted too.
        held.clear();
        QVERIFY2(
            waitForOutput(clock, output, QStringLiteral("connection %1 closed").arg(kHeld + 1).toLatin1()),
            (output + clock.readAllStandardError()).right(3000).constData());
        visit(port, kGoodBrightness);
        QVERIFY(waitForOutput(clock, output, brightnessLine(50)));
        clock.terminate();
        QVERIFY(clock.waitForFinished(5000));
    }

    void stopsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("terminate") << int(SIGTERM);
    }
    // A process killed by an unhandled signal is reported as CrashExit, so NormalExit with code 0
    // shows that the simulator caught the signal and ended by itself.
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
    // Bad arguments give exit code 2, while a port that can't be opened gives 1 in portInUse().
    // The message and the hint go to standard error, and standard output must stay empty.
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QProcess clock;
        clock.start(kCli, QStringList {"clock"} + arguments);
        QVERIFY(clock.waitForFinished(5000));
        QCOMPARE(clock.exitCode(), 2);
        QVERIFY(clock.readAllStandardOutput().isEmpty());
        const QByteArray err = clock.readAllStandardError();
        QVERIFY2(err.startsWith("tikvora-cli clock: ") &&
                     err.endsWith("\nTry 'tikvora-cli clock --help' for more information.\n"),
                 err.constData());
    }

    // The server takes a free port and stays in scope to the end, so the port is still occupied
    // when the simulator tries to listen on it.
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

// Supplies main() with a QCoreApplication, so the tests need no display. The moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestClockCommand)
#include "TestClockCommand.moc"
