#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "platform/PlatformMessages.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "profiles/ProfileWording.h"
#include "simulator/ClockSimulator.h"
#include "texts/Finding.h"
#include "texts/TextEntry.h"
#include "transfer/TransferLog.h"

#include "CliProcess.h"
#include "support/LoopbackClocks.h"
#include "support/LoopbackPeer.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include "support/TestFiles.h"
#include <QScopeGuard>

#include <csignal>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <thread>
#include <unistd.h>

using TestFiles::readBytes;

// tikvora-cli send and clock, run as processes against clocks on loopback
// addresses: the whole way from List.txt to what a clock receives.
class TestCliSend : public QObject
{
    Q_OBJECT

private:
    using Row = TransferFixture::ListRow;

    // The result of one run of send. An exit code of -1 means that the program did not start,
    // crashed or was killed after the time limit.
    struct Run
    {
        int exitCode = -1;
        QStringList out; // lines
        QByteArray err;
        // Measured from just before the start, so it includes the program's own start-up.
        qint64 elapsedMs = 0;
    };

    static QString cli() { return CliProcess::path(); }
    // The system's environment with the run's pauses, "MESSAGE,PASS" in ms.
    static QProcessEnvironment withPauses(const char *pauses)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TIKVORA_TEST_PAUSES", pauses);
        return environment;
    }
    // Starts tikvora-cli with `arguments`, each clock resting long after it
    // is sent, so that the run lasts until the test ends it.
    static bool startResting(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(withPauses("0,600000"));
        process.start(cli(), arguments);
        return process.waitForStarted(5000);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A program folder: texts, the ten profiles, the port and the list.
    static bool makeFolder(const QString &folder, quint16 port, const QList<Row> &rows)
    {
        return TransferFixture::makeFolder(folder, port, rows);
    }

    // Runs send while this thread's event loop serves the in-process clocks.
    static Run send(const QStringList &arguments, const QByteArray &pauses = "0,0")
    {
        const CliProcess::Run ran = CliProcess::runServing(QStringList {"send"} + arguments, pauses);
        Run run;
        run.exitCode = ran.exitCode;
        run.elapsedMs = ran.elapsedMs;
        if (ran.exitCode == -1)
            return run;
        run.out = ran.out.split('\n');
        if (run.out.last().isEmpty())
            run.out.removeLast();
        run.err = ran.err.toUtf8();
        return run;
    }

    // Simulated clocks in this process, one per address, all on one port
    // (a run contacts every clock on the same port): the first takes the
    // port the system gives it, the others listen on that one.
    static quint16 listenAll(std::vector<std::unique_ptr<ClockSimulator>> &clocks,
                             const QStringList &addresses)
    {
        // The port that was free on the first address may be taken on another. Then everything is
        // dropped and the next attempt starts with a new port, up to twenty times.
        for (int attempt = 0; attempt < 20; ++attempt) {
            clocks.clear();
            // Port 0 lets the system choose for the first clock; from then on port holds that
            // choice.
            quint16 port = 0;
            for (const QString &address : addresses) {
                auto clock = std::make_unique<ClockSimulator>();
                if (!clock->listen(QHostAddress(address), port).ok())
                    break;
                port = clock->port();
                clocks.push_back(std::move(clock));
            }
            // A break above leaves fewer clocks than addresses, which is how a failed attempt is
            // recognised. On success the clocks stand in the order of the addresses.
            if (clocks.size() == std::size_t(addresses.size()))
                return port;
        }
        // 0 is never a port in use, so callers test for it before they go on.
        return 0;
    }

    // tikvora-cli clock processes, one per address with its --count, on the
    // port the first one reports.
    static quint16 startClockProcesses(std::vector<std::unique_ptr<QProcess>> &clocks,
                                       const QList<QPair<QString, int>> &addresses)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            // Destroying a QProcess kills its program, so the clocks of a failed attempt are gone
            // before the next one starts.
            clocks.clear();
            quint16 port = 0;
            for (const auto &[address, count] : addresses) {
                auto clock = std::make_unique<QProcess>();
                // --count is the number of connections after which the clock process ends by
                // itself; it has to match what the test will send to that address.
                clock->start(cli(),
                             {"clock", "--listen", QStringLiteral("%1:%2").arg(address).arg(port), "--count",
                              QString::number(count)});
                // The first line appears once the clock is listening. Waiting for it also means
                // that send cannot come too early.
                if (!clock->waitForReadyRead(5000))
                    break;
                const QByteArray first = clock->readLine().trimmed();
                const QByteArray prefix = "listening on " + address.toLatin1() + ':';
                if (!first.startsWith(prefix))
                    break;
                port = quint16(first.mid(prefix.size()).toUInt());
                clocks.push_back(std::move(clock));
            }
            if (clocks.size() == std::size_t(addresses.size()))
                return port;
        }
        return 0;
    }

    QString t(int entry) const { return m_texts.entry(entry); }
    QString address(const QString &address, int profile) const
    {
        return t(RunAddress) + ' ' + address + "  " + QStringLiteral("Profil %1").arg(profile);
    }
    // The last line of a run, with the number of clocks tried and how many of them failed.
    QString summary(int attempts, int failures) const
    {
        return TransferFixture::summaryLine(m_texts, attempts, failures);
    }

    // Filled once by initTestCase(), which Qt Test calls before the first test; t() and summary()
    // depend on it.
    TextTable m_texts;

private slots:
    void initTestCase() { m_texts = TransferFixture::texts(); }

    // Clocks simulated by tikvora-cli clock: a range of three addresses,
    // an unmarked row skipped, a second marked row; the log newest first
    // and the statuses saved in List.txt.
    void rangeToTheSimulators()
    {
        std::vector<std::unique_ptr<QProcess>> clocks;
        const quint16 port =
            startClockProcesses(clocks, {{"127.0.0.1", 1}, {"127.0.0.2", 2}, {"127.0.0.3", 1}});
        QVERIFY(port != 0);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), port,
                           {{"1", "127.0.0.1-3", "Hala", "Profil 2", "old status"},
                            {"0", "127.0.0.1", "Sklad", "Profil 1", "kept"},
                            {"1", "127.0.0.2", "Dielňa", "Profil 7", ""}}));

        const Run run = send({"--dir", dir.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 (QStringList {t(RunStart), address("127.0.0.1", 2), t(Sent), address("127.0.0.2", 2),
                               t(Sent), address("127.0.0.3", 2), t(Sent), address("127.0.0.2", 7), t(Sent),
                               t(RunEnd), summary(4, 0)}));
        // Not a terminal: no progress count.
        QVERIFY2(run.err.isEmpty(), run.err.constData());

        QStringList printed;
        for (auto &clock : clocks) {
            // It may have ended already, while this thread waited for send.
            QVERIFY(clock->state() == QProcess::NotRunning || clock->waitForFinished(5000));
            QCOMPARE(clock->exitCode(), 0);
            printed += QString::fromUtf8(clock->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        }
        // The simulator installs no text table: the compiled-in wording.
        QCOMPARE(printed.count(ProfileWording::brightness(20)), 3);
        QCOMPARE(printed.count(ProfileWording::brightness(70)), 1);
        QCOMPARE(printed.count(ProfileWording::scheduleHeading()), 4);
        QCOMPARE(printed.count(ProfileWording::emptyEntry(20)), 4);
        QCOMPARE(printed.count(ProfileWording::zoneOffset("+0000")), 4);
        QVERIFY(!printed.join('\n').contains("cannot read"));

        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        QCOMPARE(list.rows(), 4);
        QVERIFY(list.cell(DeviceList::StatusColumn, 1).endsWith(" -> " + t(Sent)));
        QCOMPARE(list.cell(DeviceList::StatusColumn, 2), QStringLiteral("kept"));
        QVERIFY(list.cell(DeviceList::StatusColumn, 3).endsWith(" -> " + t(Sent)));
        QCOMPARE(list.cell(DeviceList::MarkColumn, 2), QStringLiteral("0"));
        QCOMPARE(list.cell(DeviceList::DescriptionColumn, 3), QStringLiteral("Dielňa"));

        const auto log = TextFile::read(dir.filePath("Tikvora.Log"));
        QVERIFY(log.ok());
        QStringList texts;
        for (const QString &line : log->lines) {
            QCOMPARE(line.mid(19, 4), QStringLiteral(" -> "));
            texts.prepend(line.mid(23));
        }
        QCOMPARE(texts, run.out);
    }

    void exactBytesToEveryAddress()
    {
        const QStringList addresses {"127.0.0.1", "127.0.0.2"};
        // Declared before the clocks, so it is destroyed after them: their signal handlers write
        // into it.
        QList<QPair<QString, QByteArray>> received;
        std::vector<std::unique_ptr<ClockSimulator>> clocks;
        const quint16 port = listenAll(clocks, addresses);
        QVERIFY(port != 0);
        for (std::size_t i = 0; i < clocks.size(); ++i) {
            const QString address = addresses.at(qsizetype(i));
            // The address is captured by value because the loop variable is gone by the time a
            // connection closes; received is captured by reference.
            connect(clocks.at(i).get(), &ClockSimulator::connectionClosed, this,
                    [&, address](int, const QStringList &, const QByteArray &bytes) {
                        received << qMakePair(address, bytes);
                    });
        }
        QTemporaryDir dir;
        // The settings file names port 1, where no clock of this test listens, so the transfer can
        // succeed only through --port.
        QVERIFY(makeFolder(dir.path(), 1, {{"1", "127.0.0.1-2", "", "Profil 10", ""}}));
        // --port wins over the settings file; its low 16 bits are the port.
        const Run run = send({"--dir=" + dir.path(), "--port", QString::number(port + 65536)});
        QCOMPARE(run.exitCode, 0);
        // send may have ended before this process has handled the closing of the last connection,
        // so the count is waited for.
        QTRY_COMPARE(received.size(), 2);
        const QByteArray bytes = TransferFixture::bytesOf(10);
        // Compares the order as well: the first address of the range is served first.
        QCOMPARE(received, (QList<QPair<QString, QByteArray>> {{"127.0.0.1", bytes}, {"127.0.0.2", bytes}}));
    }

    // A reader that goes away (`send | head -1`) kills no run halfway: the
    // run goes on to its end, every clock is configured, List.txt and the
    // log are saved and the lock is gone. The output is a pipe whose reader
    // is closed before the command starts, so that the first write meets it.
    void closedOutputDoesNotEndTheRun_data()
    {
        QTest::addColumn<bool>("closeOut");
        QTest::addColumn<bool>("closeErr");
        QTest::newRow("standard output") << true << false;
        QTest::newRow("standard error") << false << true;
        QTest::newRow("both") << true << true;
    }
    void closedOutputDoesNotEndTheRun()
    {
        QFETCH(bool, closeOut);
        QFETCH(bool, closeErr);
        const QStringList addresses {"127.0.0.1", "127.0.0.2", "127.0.0.3"};
        std::vector<std::unique_ptr<ClockSimulator>> clocks;
        const quint16 port = listenAll(clocks, addresses);
        QVERIFY(port != 0);
        int received = 0;
        for (const auto &clock : clocks)
            connect(clock.get(), &ClockSimulator::connectionClosed, this,
                    [&](int, const QStringList &, const QByteArray &) { ++received; });
        QTemporaryDir dir;
        // A bad address makes standard error speak too.
        QVERIFY(
            makeFolder(dir.path(), port,
                       {{"1", "127.0.0.1-3", "", "Profil 1", ""}, {"1", "127.0.0.x-3", "", "Profil 1", ""}}));

        int gone[2] = {-1, -1};
        QVERIFY(::pipe(gone) == 0);
        ::close(gone[0]);
        const auto closeWriteEnd = qScopeGuard([&] { ::close(gone[1]); });
        QProcess process;
        QProcessEnvironment environment = withPauses("0,0");
        process.setProcessEnvironment(environment);
        const int target = gone[1];
        process.setChildProcessModifier([target, closeOut, closeErr] {
            if (closeOut)
                ::dup2(target, STDOUT_FILENO);
            if (closeErr)
                ::dup2(target, STDERR_FILENO);
        });
        process.start(cli(), {"send", "--dir", dir.path()});
        QVERIFY(process.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 60000);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1); // the bad address, and nothing else
        QTRY_COMPARE(received, 3);

        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        QVERIFY(list.cell(DeviceList::StatusColumn, 1).endsWith(" -> " + t(Sent)));
        QVERIFY(list.cell(DeviceList::StatusColumn, 2).contains(t(BadAddress)));
        const auto log = TextFile::read(dir.filePath("Tikvora.Log"));
        QVERIFY(log.ok());
        QVERIFY(log->lines.first().endsWith(summary(4, 1)));
        QVERIFY(!QFile::exists(dir.filePath("Tikvora.lock")));
    }

    // Every kind of trouble in one run: each gives its reports and counts,
    // and the run goes on to the next clock.
    void troubleOnTheWay()
    {
        // All on the port the good clock was given. 127.0.0.4: nothing
        // listens (refused).
        std::unique_ptr<ClockSimulator> good;
        std::unique_ptr<SilentListener> silent; // never answers
        std::unique_ptr<VanishingPeer> resets;
        std::unique_ptr<VanishingPeer> closes;
        std::unique_ptr<LoopbackListener> talks;
        quint16 port = 0;
        for (int attempt = 0; attempt < 20 && !talks; ++attempt) {
            good = std::make_unique<ClockSimulator>();
            QVERIFY(good->listen(QHostAddress("127.0.0.1"), 0).ok());
            port = good->port();
            silent = std::make_unique<SilentListener>("127.0.0.5", port);
            resets = std::make_unique<VanishingPeer>("127.0.0.6", port, true);
            closes = std::make_unique<VanishingPeer>("127.0.0.7", port, false);
            auto listener = std::make_unique<LoopbackListener>("127.0.0.8", port);
            if (silent->filler.isValid() && resets->isListening() && closes->isListening() &&
                listener->isListening())
                talks = std::move(listener);
        }
        QVERIFY(talks);
        LoopbackSocket::Received heard;
        std::thread talking([&] {
            LoopbackSocket socket = talks->accept(20000);
            socket.send("status: fine, thanks");
            heard = socket.receiveAll(20000);
        });

        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), port,
                           {{"1", "127.0.0.4", "refused", "Profil 1", ""},
                            {"1", "127.0.0.5", "silent", "Profil 1", ""},
                            {"1", "127.0.0.6", "resets", "Profil 1", ""},
                            {"1", "127.0.0.7", "closes", "Profil 1", ""},
                            {"1", "127.0.0.8", "talks", "Profil 3", ""},
                            {"1", "127.0.0.1", "good", "Profil 1", ""}}));
        // Room between the messages for a peer's close to arrive, even on a
        // busy machine.
        const Run run = send({"--dir", dir.path()}, "300,0");
        talking.join();
        QCOMPARE(run.exitCode, 1);

        // Write errors may number one to three per clock: fold them.
        QStringList out;
        for (const QString &line : run.out) {
            if (line == QLatin1String("The remote host closed the connection") &&
                out.last() == "<write error>")
                continue;
            out << (line == QLatin1String("The remote host closed the connection") ? "<write error>" : line);
        }
        const QString notSent = TransferFixture::texts().entry(NotSent);
        const QStringList expected {t(RunStart),
                                    address("127.0.0.4", 1),
                                    t(ConnectFailed),
                                    t(NotReachableRefused),
                                    address("127.0.0.5", 1),
                                    t(ConnectFailed),
                                    t(NotReachableTimedOut),
                                    address("127.0.0.6", 1),
                                    "<write error>",
                                    notSent,
                                    address("127.0.0.7", 1),
                                    "<write error>",
                                    notSent,
                                    address("127.0.0.8", 3),
                                    t(Sent),
                                    address("127.0.0.1", 1),
                                    t(Sent),
                                    t(RunEnd),
                                    summary(6, 4)};
        QVERIFY2(out == expected, qPrintable(run.out.join('\n')));
        // The silent clock took the whole connection time-out.
        QVERIFY2(run.elapsedMs >= 1000, qPrintable(QString::number(run.elapsedMs)));
        QCOMPARE(heard.bytes, TransferFixture::bytesOf(3));
        QVERIFY(heard.ended && !heard.reset);
        QTRY_COMPARE(good->connectionCount(), 1);

        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        const QStringList statuses {t(ConnectFailed), t(ConnectFailed), notSent, notSent, t(Sent), t(Sent)};
        for (int row = 1; row <= 6; ++row)
            QVERIFY2(list.cell(DeviceList::StatusColumn, row).endsWith(" -> " + statuses.at(row - 1)),
                     qPrintable(list.cell(DeviceList::StatusColumn, row)));
    }

    // Nothing is sent and nothing written when the command line or a file
    // is wrong.
    void nothingChangesOnAnError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("damage"); // what is done to the folder first
        QTest::addColumn<QByteArray>("error");
        // The delivered texts word the errors.
        const TextTable texts = TransferFixture::texts();
        const QByteArray cannotOpen = texts.entry(CannotOpenFileText).section("%1", 0, 0).toUtf8();
        QTest::newRow("port not a number") << QStringList {"--port", "ten"} << ""
                                           << Finding {NotAnIntegerText, {"ten"}, {}, 0}.text(texts).toUtf8();
        QTest::newRow("unknown option")
            << QStringList {"--fast"} << "" << QByteArray("unexpected argument --fast");
        // Port 0 lets the system choose: no clock listens there.
        QTest::newRow("port 0") << QStringList {"--port", "0"} << ""
                                << QByteArray("--port 0 is port 0, no clock's");
        QTest::newRow("port 65536") << QStringList {"--port", "65536"} << ""
                                    << QByteArray("--port 65536 is port 0, no clock's");
        QTest::newRow("port 0 in the settings file")
            << QStringList() << "port 0" << QByteArray("Tikvora.INI");
        QTest::newRow("dir twice") << QStringList {"--dir", "/"} << "" << QByteArray("--dir given twice");
        QTest::newRow("connections above 64") << QStringList {"--connections", "65"} << ""
                                              << QByteArray("--connections must be 1 to 64, not 65");
        QTest::newRow("connections zero")
            << QStringList {"--connections=0"} << "" << QByteArray("--connections must be 1 to 64, not 0");
        QTest::newRow("connections not a number")
            << QStringList {"--connections", "all"} << ""
            << Finding {NotAnIntegerText, {"all"}, {}, 0}.text(texts).toUtf8();
        QTest::newRow("failed with a value")
            << QStringList {"--failed=yes"} << "" << QByteArray("Unexpected value after '--failed'");
        QTest::newRow("no list") << QStringList() << "remove list" << cannotOpen;
        QTest::newRow("list cannot be read") << QStringList() << "list is a folder" << cannotOpen;
        QTest::newRow("texts cannot be read") << QStringList() << "texts are a folder" << cannotOpen;
    }
    void nothingChangesOnAnError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, damage);
        QFETCH(QByteArray, error);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), 1, {{"1", "127.0.0.1", "", "Profil 1", "old"}}));
        const QString listPath = dir.filePath("List.txt");
        if (damage == "remove list") {
            QVERIFY(QFile::remove(listPath));
        } else if (damage == "list is a folder") {
            QVERIFY(QFile::remove(listPath));
            QVERIFY(QDir(dir.path()).mkdir("List.txt"));
        } else if (damage == "port 0") {
            QVERIFY(TextFile::write(dir.filePath("Tikvora.INI"), {"[PC]", "Port=0"}).ok());
        } else if (damage == "texts are a folder") {
            QVERIFY(QFile::remove(dir.filePath("TikvoraText.ini")));
            QVERIFY(QDir(dir.path()).mkdir("TikvoraText.ini"));
        }
        const QByteArray before = readBytes(listPath);
        const Run run = send(QStringList {"--dir", dir.path()} + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(error), run.err.constData());
        QCOMPARE(readBytes(listPath), before);
        QVERIFY(!QFile::exists(dir.filePath("Tikvora.Log")));
    }

    // A folder without a text file is spoken to in the delivered texts
    // beside the tool: no report loses its label, and the profile names are
    // theirs.
    void withoutTextsTheReportsKeepTheirLabels()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), 1, {{"1", "127.0.0.1-x", "", "Profil 1", ""}}));
        QVERIFY(QFile::remove(dir.filePath("TikvoraText.ini")));
        const Run run = send({"--dir", dir.path()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(
            run.out,
            (QStringList {t(RunStart), address("127.0.0.1-x", 1),
                          t(BadAddress) + ": " + (Finding {RangeEndNotANumber, {"x"}, {}, 0}.text(m_texts)),
                          t(RunEnd), summary(1, 1)}));
    }

    // Several connections: every clock gets its messages, each clock's
    // reports stay together, the counts are right, and the clock never sees
    // more than K connections at once.
    void severalConnectionsAtOnce()
    {
        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress("127.0.0.1"), 0).ok());
        QList<QByteArray> received;
        connect(&clock, &ClockSimulator::connectionClosed, this,
                [&](int, const QStringList &, const QByteArray &bytes) { received << bytes; });
        QList<Row> rows;
        for (int profile = 1; profile <= 8; ++profile)
            rows << Row {"1", "127.0.0.1", "", QStringLiteral("Profil %1").arg(profile), ""};
        rows << Row {"1", "127.0.0.9", "", "Profil 9", ""}; // refused
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), clock.port(), rows));
        // The settings file's number is overridden by the option. A pause
        // after each clock lets the clock see each connection end before
        // the next one comes.
        QFile ini(dir.filePath("Tikvora.INI"));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("Connections=1\r\n");
        ini.close();
        const Run run = send({"--dir", dir.path(), "--connections", "3"}, "0,200");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out.first(), t(RunStart));
        QCOMPARE(run.out.mid(run.out.size() - 2), (QStringList {t(RunEnd), summary(9, 1)}));
        // Each clock's group starts with its address.
        QList<QStringList> groups;
        for (qsizetype i = 1; i + 2 < run.out.size(); ++i) {
            if (run.out.at(i).startsWith(t(RunAddress) + ' '))
                groups.append(QStringList());
            QVERIFY2(!groups.isEmpty(), qPrintable(run.out.at(i)));
            groups.last() << run.out.at(i);
        }
        QCOMPARE(groups.size(), 9);
        for (int profile = 1; profile <= 8; ++profile)
            QVERIFY(groups.contains(QStringList {address("127.0.0.1", profile), t(Sent)}));
        QVERIFY(
            groups.contains(QStringList {address("127.0.0.9", 9), t(ConnectFailed), t(NotReachableRefused)}));
        QTRY_COMPARE(received.size(), 8);
        QCOMPARE(clock.peakOpenCount(), 3);
        for (int profile = 1; profile <= 8; ++profile)
            QVERIFY(received.contains(TransferFixture::bytesOf(profile)));
    }

    // A send with K = 4 over a range of 20 clocks, stopped after the first
    // four: the row's one status cell reads "sent", yet 16 clocks were never
    // reached. --failed sends exactly those 16, inside the range, and then
    // nothing more. (Before the ledger, --failed read the row's status cell
    // and sent none of them.)
    void failedSendsTheAddressesAStoppedRunDidNotReach()
    {
        QStringList addresses;
        for (int n = 20; n <= 39; ++n)
            addresses << QStringLiteral("127.0.0.%1").arg(n);
        LoopbackClocks clocks;
        QVERIFY(clocks.listen(addresses));
        const quint16 port = clocks.port();
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), port, {{"1", "127.0.0.20-39", "hala", "Profil 1", ""}}));

        // Each clock rests long after it is sent: only the stop ends the run.
        QProcess process;
        QVERIFY(startResting(process, {"send", "--dir", dir.path(), "--connections", "4"}));
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).count(t(Sent).toUtf8()) == 4,
                                 60000);
        QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
        QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 60000);
        QCOMPARE(process.exitCode(), 1);
        QTRY_COMPARE(clocks.counts().size(), 4);
        for (int n = 20; n <= 23; ++n)
            QCOMPARE(clocks.count(QStringLiteral("127.0.0.%1").arg(n)), 1);

        const Run retry = send({"--dir", dir.path(), "--failed", "--connections", "4"});
        QCOMPARE(retry.exitCode, 0);
        QVERIFY(retry.out.contains(summary(16, 0)));
        QTRY_COMPARE(clocks.counts().size(), 20);
        for (const QString &address : std::as_const(addresses))
            QCOMPARE(clocks.count(address), 1);

        const Run again = send({"--dir", dir.path(), "--failed"});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.out, (QStringList {t(RunStart), t(RunEnd), summary(0, 0)}));
    }

    // A kill loses no log line: with a full log the run's first rewrite is
    // minutes away, but each report is in the log journal as it is made,
    // and the next run puts what the log lacks in front of it first.
    void aKillLosesNoLogLine()
    {
        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress("127.0.0.1"), 0).ok());
        QTemporaryDir dir;
        QVERIFY(makeFolder(
            dir.path(), clock.port(),
            {{"1", "127.0.0.1", "first", "Profil 1", ""}, {"1", "127.0.0.1", "second", "Profil 2", ""}}));
        const QString logPath = dir.filePath("Tikvora.Log");
        {
            const QByteArray line = "01.02.2025 09:05:03 -> an earlier report\r\n";
            QByteArray full;
            while (full.size() + line.size() <= TransferLog::kMaxBytes)
                full += line;
            QFile log(logPath);
            QVERIFY(log.open(QIODevice::WriteOnly) && log.write(full) == full.size());
        }
        QProcess process;
        QVERIFY(startResting(process, {"send", "--dir", dir.path()}));
        const auto sentLine = TextCodec::toAnsi(t(Sent));
        QVERIFY(sentLine);
        const QString journal = logPath + ".journal";
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(journal) && readAll(journal).contains(*sentLine), 60000);
        QCOMPARE(::kill(pid_t(process.processId()), SIGKILL), 0);
        QVERIFY(process.waitForFinished(10000));
        QVERIFY(readAll(logPath).startsWith("01.02.2025 09:05:03 -> an earlier report\r\n"));

        const Run next = send({"--dir", dir.path()});
        QCOMPARE(next.exitCode, 0);
        QVERIFY(!QFileInfo::exists(journal));
        const auto log = TextFile::read(logPath);
        QVERIFY(log.ok());
        QStringList reports;
        for (const QString &line : log->lines.mid(0, 12))
            reports << TransferLog::reportText(line).value_or(line);
        QCOMPARE(reports.mid(0, 9),
                 (QStringList {summary(2, 0), t(RunEnd), t(Sent), address("127.0.0.1", 2), t(Sent),
                               address("127.0.0.1", 1), t(RunStart), t(Sent), address("127.0.0.1", 1)}));
        QCOMPARE(reports.at(9), t(RunStart));
        QCOMPARE(reports.at(10), QStringLiteral("an earlier report"));
    }

    // With MetricsFile in the settings (relative to the folder) or
    // --metrics-file, every send and connection test leaves the fleet's
    // state in that file, written in one step with no temporary file left
    // beside it.
    void metricsFileAfterEachRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("byOption");
        QTest::newRow("send, setting") << "send" << false;
        QTest::newRow("send, option") << "send" << true;
        QTest::newRow("probe, setting") << "probe" << false;
    }
    void metricsFileAfterEachRun()
    {
        QFETCH(QString, command);
        QFETCH(bool, byOption);
        LoopbackClocks clocks;
        QVERIFY(clocks.listen({"127.0.0.1"}));
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), clocks.port(),
                           {{"1", "127.0.0.1", "", "Profil 1", ""}, {"1", "127.0.0.2", "", "Profil 1", ""}}));
        QVERIFY(QDir(dir.path()).mkdir("textfile"));
        const QString metrics = dir.filePath("textfile/tikvora.prom");
        QStringList arguments {"--dir", dir.path()};
        if (byOption)
            arguments << "--metrics-file" << metrics;
        else
            QVERIFY(TextFile::write(dir.filePath("Tikvora.INI"),
                                    {"[PC]", QStringLiteral("Port=%1").arg(clocks.port()),
                                     "MetricsFile=textfile/tikvora.prom"})
                        .ok());
        const CliProcess::Run run = CliProcess::runServing(QStringList {command} + arguments, "0,0");
        QCOMPARE(run.exitCode, 1);
        QFile file(metrics);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const QByteArray kind = command == "send" ? "send" : "probe";
        for (const QByteArray &sample :
             {QByteArray("tikvora_clocks{state=\"up-to-date\"} ") + (command == "send" ? "1" : "0"),
              QByteArray("tikvora_clocks{state=\"failed\"} ") + (command == "send" ? "1" : "0"),
              QByteArray("tikvora_clocks{state=\"never-sent\"} ") + (command == "send" ? "0" : "2"),
              "tikvora_last_run_attempts{kind=\"" + kind + "\"} 2",
              "tikvora_last_run_failures{kind=\"" + kind + "\"} 1"})
            QVERIFY2(text.contains("\n" + sample + "\n"), text.constData());
        QCOMPARE(QDir(dir.filePath("textfile")).entryList(QDir::Files), QStringList {"tikvora.prom"});
    }

    // A row added after a send, with the status of the row above copied
    // into it as the record dialog does, was never sent: --failed sends it,
    // and a clock that refused; not the clock that took its profile. (Before
    // the ledger, the copied status read as sent.)
    void failedSendsANewRowAndAFailedClock()
    {
        const QStringList addresses {"127.0.0.2", "127.0.0.3"};
        LoopbackClocks clocks;
        QVERIFY(clocks.listen(addresses));
        const quint16 port = clocks.port();
        QTemporaryDir dir;
        QVERIFY(makeFolder(
            dir.path(), port,
            {{"1", "127.0.0.2", "sent", "Profil 1", ""}, {"1", "127.0.0.9", "refused", "Profil 9", ""}}));
        QCOMPARE(send({"--dir", dir.path()}).exitCode, 1);
        QTRY_COMPARE(clocks.count("127.0.0.2"), 1);

        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        const QString copied = list.cell(DeviceList::StatusColumn, 1);
        QVERIFY(copied.endsWith(t(Sent)));
        QVERIFY(TextFile::write(dir.filePath("List.txt"),
                                {"",
                                 "IP adresa",
                                 "Popis - umiestnenie",
                                 "Profil",
                                 "Stav",
                                 "1",
                                 "127.0.0.2",
                                 "sent",
                                 "Profil 1",
                                 copied,
                                 "1",
                                 "127.0.0.3",
                                 "new",
                                 "Profil 3",
                                 copied,
                                 "1",
                                 "127.0.0.9",
                                 "refused",
                                 "Profil 9",
                                 list.cell(DeviceList::StatusColumn, 2)})
                    .ok());

        const Run retry = send({"--dir", dir.path(), "--failed"});
        QCOMPARE(retry.exitCode, 1);
        QCOMPARE(retry.out,
                 (QStringList {t(RunStart), address("127.0.0.3", 3), t(Sent), address("127.0.0.9", 9),
                               t(ConnectFailed), t(NotReachableRefused), t(RunEnd), summary(2, 1)}));
        QTRY_COMPARE(clocks.count("127.0.0.3"), 1);
        QCOMPARE(clocks.count("127.0.0.2"), 1);
    }

    // --needed: every marked clock that does not hold its profile as it is
    // now; a profile saved again with other values makes its clocks so.
    void neededSendsWhatChanged()
    {
        const QStringList addresses {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
        LoopbackClocks clocks;
        QVERIFY(clocks.listen(addresses));
        const quint16 port = clocks.port();
        QTemporaryDir dir;
        QVERIFY(
            makeFolder(dir.path(), port,
                       {{"1", "127.0.0.2-3", "", "Profil 1", ""}, {"1", "127.0.0.4", "", "Profil 2", ""}}));
        QCOMPARE(send({"--dir", dir.path(), "--needed"}).exitCode, 0);
        QTRY_COMPARE(clocks.counts().size(), 3);
        QCOMPARE(send({"--dir", dir.path(), "--needed"}).out,
                 (QStringList {t(RunStart), t(RunEnd), summary(0, 0)}));

        Profile changed = TransferFixture::profile(1);
        changed.brightness = 77;
        QVERIFY(ProfileFile::write(FolderFiles(dir.path()).profile(1), changed).ok());
        const Run run = send({"--dir", dir.path(), "--needed"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.last(), summary(2, 0));
        QTRY_COMPARE(clocks.count("127.0.0.3"), 2);
        QCOMPARE(clocks.count("127.0.0.2"), 2);
        QCOMPARE(clocks.count("127.0.0.4"), 1);
        const auto messages = ClockMessages::build(changed.toLines());
        QVERIFY(messages);
        QCOMPARE(clocks.lastBytes("127.0.0.2"),
                 messages->schedule + messages->settings + messages->brightness);
        QVERIFY(!send({"--dir", dir.path(), "--failed", "--needed"}).err.isEmpty());
    }

    // Ctrl-C or SIGTERM: the clock under way finishes, no other starts, and
    // the list and the log are saved; the exit status says the run was not
    // whole. The pause after a clock is long enough that only the stop can
    // end the run in time.
    void aSignalStopsTheRun_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("Ctrl-C") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        // A closed terminal or ssh session.
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void aSignalStopsTheRun()
    {
        QFETCH(int, signalNumber);
        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress("127.0.0.1"), 0).ok());
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), clock.port(),
                           {{"1", "127.0.0.1", "first", "Profil 1", "old"},
                            {"1", "127.0.0.1", "second", "Profil 2", "old"},
                            {"1", "127.0.0.1", "third", "Profil 3", "old"}}));
        QProcess process;
        QVERIFY(startResting(process, {"send", "--dir", dir.path()}));
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains(t(Sent).toUtf8()), 60000);
        QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
        QTRY_COMPARE_WITH_TIMEOUT(process.state(), QProcess::NotRunning, 60000);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        out += process.readAllStandardOutput();
        const QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines,
                 (QStringList {t(RunStart), address("127.0.0.1", 1), t(Sent), t(RunStopped), t(RunEnd),
                               summary(1, 0), TransferFixture::notReachedLine(m_texts, 2)}));

        DeviceList list;
        QVERIFY(list.load(dir.filePath("List.txt"), m_texts).ok());
        QVERIFY(list.cell(DeviceList::StatusColumn, 1).endsWith(" -> " + t(Sent)));
        QCOMPARE(list.cell(DeviceList::StatusColumn, 2), QString("old"));
        const auto log = TextFile::read(dir.filePath("Tikvora.Log"));
        QVERIFY(log.ok());
        QCOMPARE(log->lines.size(), 7);
        QVERIFY(log->lines.first().endsWith(" -> " + TransferFixture::notReachedLine(m_texts, 2)));
        QVERIFY(log->lines.at(1).endsWith(" -> " + summary(1, 0)));
        QCOMPARE(clock.connectionCount(), 1);
        // The ledger says which clocks the stop left out.
        const auto ledger = Ledger::openForReading(dir.filePath("Tikvora.db"));
        QVERIFY(ledger && *ledger);
        const auto attempts = (*ledger)->attempts();
        QVERIFY(attempts);
        QStringList results;
        for (const LedgerAttempt &attempt : *attempts)
            results.prepend(attempt.description + ' ' + LedgerAttempt::resultWord(attempt.result));
        QCOMPARE(results, (QStringList {"first delivered", "second not-tried", "third not-tried"}));
    }

    // On a terminal, standard error counts the clocks done on one line, in
    // the words of the folder's text table.
    // A terminal that takes no control sequences (TERM=dumb) gets the line
    // without ESC [ K.
    void progressOnATerminal_data()
    {
        QTest::addColumn<QString>("textFile");
        QTest::addColumn<QString>("term");
        QTest::newRow("Slovak") << "TikvoraText.ini"
                                << "xterm";
        QTest::newRow("English") << "TikvoraText.en.ini"
                                 << "xterm";
        QTest::newRow("dumb terminal") << "TikvoraText.ini"
                                       << "dumb";
    }
    void progressOnATerminal()
    {
        QFETCH(QString, textFile);
        QFETCH(QString, term);
        const bool dumb = term == QLatin1String("dumb");
        ClockSimulator clock;
        QVERIFY(clock.listen(QHostAddress("127.0.0.1"), 0).ok());
        const TextTable texts = TextTable::load(PORTABLE_DIR "/" + textFile);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path(), clock.port(),
                           {{"1", "127.0.0.1", "", texts.profileName(1), ""},
                            {"1", "127.0.0.9", "", texts.profileName(2), ""}}));
        const QString textsPath = dir.filePath("TikvoraText.ini");
        QVERIFY(QFile::remove(textsPath) && QFile::copy(PORTABLE_DIR "/" + textFile, textsPath));
        const auto line = [&](const QStringList &counts) {
            return "\r" + Finding {ConsoleProgress, counts, {}, 0}.text(texts).toUtf8() +
                (dumb ? "" : "\x1b[K");
        };
        int master = -1;
        int terminal = -1;
        QCOMPARE(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
        const auto closeBoth = qScopeGuard([&] {
            ::close(master);
            ::close(terminal);
        });
        QProcess process;
        QProcessEnvironment environment = withPauses("0,0");
        environment.insert("TERM", term);
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([terminal] { ::dup2(terminal, STDERR_FILENO); });
        process.start(cli(), {"send", "--dir", dir.path()});
        QVERIFY(process.waitForStarted(5000));
        QByteArray err;
        // The terminal's side fills while the process runs: read it as it comes.
        const auto readTerminal = [&] {
            char buffer[4096];
            for (;;) {
                pollfd p {master, POLLIN, 0};
                if (::poll(&p, 1, 0) <= 0)
                    break;
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                err.append(buffer, qsizetype(n));
            }
            return err.endsWith('\n');
        };
        QTRY_VERIFY_WITH_TIMEOUT(readTerminal() && process.state() == QProcess::NotRunning, 60000);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.contains(line({"0", "2", "0"})), err.constData());
        QVERIFY2(err.contains(line({"2", "2", "1"})), err.constData());
        QCOMPARE(err.contains('\x1b'), !dumb);
        // The reports themselves went to standard output, whole.
        const QStringList out =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), 8);
    }

    // Reports quote the list's cells, which may hold control characters: on
    // the terminal each is shown as <XX>, never sent to it as it is.
    void controlCharactersAreShownEscaped()
    {
        QTemporaryDir dir;
        const QString withNul = QStringLiteral("127.0.0.1") + QChar(0) + QStringLiteral("x");
        QVERIFY(makeFolder(dir.path(), 1,
                           {{"1", "127.0.0.1\x1B[2J", "", "Profil 1", ""},
                            {"1", "127.0.0.1", "", "Profil\a 1", ""},
                            {"1", withNul, "", "Profil 1", ""}}));
        const Run run = send({"--dir", dir.path()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out,
                 (QStringList {
                     t(RunStart), t(RunAddress) + " 127.0.0.1<1B>[2J  Profil 1",
                     t(BadAddress) + ": " + Finding {AddressControlCharacter, {"001B"}, {}, 0}.text(m_texts),
                     t(RunAddress) + " 127.0.0.1  Profil<07> 1", t(UnknownProfile) + ": \"Profil<07> 1\"",
                     t(RunAddress) + " 127.0.0.1<00>x  Profil 1",
                     t(BadAddress) + ": " + Finding {AddressControlCharacter, {"0000"}, {}, 0}.text(m_texts),
                     t(RunEnd), summary(3, 3)}));
    }

    void help()
    {
        QProcess process;
        process.start(cli(), {"send", "--help"});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().startsWith(
            "Usage:\n  tikvora-cli send [--dir FOLDER] [--port P] [--connections K] [--failed | --needed]"));
    }
};

// The QCoreApplication made here also provides the event loop that the simulators in this process
// depend on.
QTEST_GUILESS_MAIN(TestCliSend)
#include "TestCliSend.moc"
