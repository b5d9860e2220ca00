// Sends simulated clocks on loopback their profiles with the clocks' real
// pauses, the way the program does (transfer thread, host on the main
// thread, device list, log file), and compares the wall time with the least
// the protocol allows: ceil(clocks / connections) x 1.6 s (200 ms after each
// of the first two messages, 200 ms before closing, 1000 ms after each
// clock).
//
//   bench_transfer                      20 clocks, one connection
//   bench_transfer 1000 64 --full-log   1,000 clocks, 64 connections, the log
//                                       starting at its 10,240,000 bytes
//
// Besides the wall time it prints the bytes the run wrote (most of them the
// log's rewrites, the rest the ledger's batches), the attempts the ledger
// recorded and the sending process's peak memory. The simulated
// clocks run in a child process of their own (this program, started with
// --serve), so neither their work nor their memory counts here. Clocks are
// on 127.0.X.1 .. 127.0.X.250, one row of the list per 250.

#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "profiles/ProfileFile.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextTable.h"
#include "transfer/PrenosTcp.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr double kSecondsPerRound =
    (3 * TransferTiming::kMessagePauseMs + TransferTiming::kPassPauseMs) / 1000.0;
constexpr int kClocksPerRow = 250;

QString addressOf(int clock)
{
    return QStringLiteral("127.0.%1.%2").arg(clock / kClocksPerRow + 1).arg(clock % kClocksPerRow + 1);
}

// The child: one simulator per clock, all on one port (the first takes the
// port the system gives it). Prints "ready PORT"; when its standard input
// closes, prints "configured N" (connections that brought a brightness
// message) and ends.
int serve(int clocks)
{
    QTextStream out(stdout);
    std::vector<std::unique_ptr<ClockSimulator>> simulators;
    quint16 port = 0;
    for (int attempt = 0; attempt < 50 && int(simulators.size()) < clocks; ++attempt) {
        simulators.clear();
        port = 0;
        for (int i = 0; i < clocks; ++i) {
            auto simulator = std::make_unique<ClockSimulator>();
            if (!simulator->listen(QHostAddress(addressOf(i)), port).ok())
                break;
            port = simulator->port();
            simulators.push_back(std::move(simulator));
        }
    }
    if (int(simulators.size()) < clocks) {
        out << "cannot listen\n";
        return 1;
    }
    int configured = 0;
    for (auto &simulator : simulators) {
        QObject::connect(simulator.get(), &ClockSimulator::connectionClosed, simulator.get(),
                         [&configured](int, const QStringList &lines, const QByteArray &) {
                             if (lines.filter(QStringLiteral("brightness: ")).size() == 1)
                                 ++configured;
                         });
    }
    out << "ready " << port << Qt::endl;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        char byte = 0;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    QCoreApplication::exec();
    out << "configured " << configured << Qt::endl;
    return 0;
}

// Bytes this process has handed to write() so far.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

long peakMemoryKiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--serve"))
        return serve(arguments.value(1).toInt());
    const bool fullLog = arguments.removeAll(QStringLiteral("--full-log")) > 0;
    const int clocks = arguments.value(0, QStringLiteral("20")).toInt();
    const int connections = arguments.value(1, QStringLiteral("1")).toInt();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (clocks < 1 || clocks > 4 * kClocksPerRow || connections < 1) {
        err << "usage: bench_transfer [CLOCKS (1 .. 1000) [CONNECTIONS]] [--full-log]\n";
        return 2;
    }

    QTemporaryDir folder;
    if (auto made = ProfileFile::ensureAll(folder.path()); !made) {
        err << made.error().message << '\n';
        return 1;
    }
    const TextTable texts = TextTable::load(QStringLiteral(TIKVORA_PORTABLE_DIR "/TikvoraText.ini"));
    const QString logPath = folder.filePath(QLatin1String(TransferLog::kFileName));
    if (fullLog) {
        // Written a line at a time: a 10 MB buffer here would hide the run's
        // own peak memory.
        QFile log(logPath);
        const QByteArray line = "01.02.2025 09:05:03 -> an earlier report of the log\r\n";
        bool written = log.open(QIODevice::WriteOnly);
        for (qint64 size = 0; written && size < TransferLog::kMaxBytes; size += line.size()) {
            const QByteArray piece = line.left(TransferLog::kMaxBytes - size);
            written = log.write(piece) == piece.size();
        }
        if (!written) {
            err << "cannot write " << logPath << '\n';
            return 1;
        }
    }

    QProcess simulators;
    simulators.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulators.start(QCoreApplication::applicationFilePath(), {"--serve", QString::number(clocks)});
    if (!simulators.waitForReadyRead(60000)) {
        err << "the simulated clocks did not start\n";
        return 1;
    }
    const QByteArray ready = simulators.readLine().trimmed();
    if (!ready.startsWith("ready ")) {
        err << "the simulated clocks: " << ready << '\n';
        return 1;
    }
    const quint16 port = quint16(ready.mid(6).toUInt());

    // One row per 250 clocks, a range each, as a plant would list them.
    DeviceList list;
    const int rows = (clocks + kClocksPerRow - 1) / kClocksPerRow;
    list.setRows(rows + 1);
    for (int row = 1; row <= rows; ++row) {
        const int first = (row - 1) * kClocksPerRow;
        const int last = std::min(clocks, row * kClocksPerRow) - 1;
        list.setCell(DeviceList::MarkColumn, row, QStringLiteral("1"));
        list.setCell(DeviceList::AddressColumn, row,
                     first == last
                         ? addressOf(first)
                         : addressOf(first) + QLatin1Char('-') + QString::number(last % kClocksPerRow + 1));
        list.setCell(DeviceList::ProfileColumn, row, texts.profileName(row));
    }
    list.setHasRecords(true);

    TransferHost host(list, texts, folder.path(), logPath);
    host.setPort(port);
    host.setConnections(connections);
    TPrenosTCP thread(host.link());
    thread.setTiming(TransferTiming()); // the real pauses

    QElapsedTimer timer;
    qint64 elapsedMs = 0;
    qint64 writtenBefore = 0;
    qint64 written = 0;
    int attempts = -1;
    int failures = -1;
    long memoryBefore = 0;
    QObject::connect(&host, &TransferHost::runStarted, &app, [&] {
        timer.start();
        writtenBefore = bytesWritten();
        memoryBefore = peakMemoryKiB();
    });
    QObject::connect(&host, &TransferHost::runFinished, &app, [&](int attempted, int failed) {
        elapsedMs = timer.elapsed();
        written = bytesWritten() - writtenBefore;
        attempts = attempted;
        failures = failed;
        QCoreApplication::quit();
    });
    thread.start();
    host.requestSend();
    QCoreApplication::exec();
    thread.stop();
    thread.wait();

    simulators.closeWriteChannel();
    simulators.waitForFinished(60000);
    const QByteArray report = simulators.readAll().trimmed();
    const int configured = report.startsWith("configured ") ? report.mid(11).toInt() : -1;

    const double wall = elapsedMs / 1000.0;
    const int rounds = (clocks + connections - 1) / connections;
    const double ideal = rounds * kSecondsPerRound;
    out << clocks << " clocks, " << connections << " at once, real pacing"
        << (fullLog ? ", log starting full" : "") << ": " << configured << " configured, " << attempts
        << " attempts, " << failures << " failures\n";
    out << QStringLiteral("wall time %1 s, ideal ceil(%2 / %3) x %4 s = %5 s, ratio %6\n")
               .arg(wall, 0, 'f', 3)
               .arg(clocks)
               .arg(connections)
               .arg(kSecondsPerRound, 0, 'f', 1)
               .arg(ideal, 0, 'f', 1)
               .arg(wall / ideal, 0, 'f', 4);
    out << QStringLiteral("written during the run: %1 bytes (%2 MB, %3 full logs' worth, %4 MB per s)\n")
               .arg(written)
               .arg(written / 1e6, 0, 'f', 1)
               .arg(double(written) / TransferLog::kMaxBytes, 0, 'f', 1)
               .arg(written / 1e6 / std::max(wall, 0.001), 0, 'f', 1);
    out << QStringLiteral("written per clock: %1 kB\n").arg(written / 1e3 / std::max(clocks, 1), 0, 'f', 1);
    // The ledger the run wrote (its write-ahead log not yet folded in).
    const QString ledgerPath = FolderFiles(folder.path()).ledger();
    qint64 ledgerBytes = 0;
    for (const QString &file : QStringList {ledgerPath} + Ledger::companionNames(ledgerPath))
        ledgerBytes += QFileInfo(file).size();
    qint64 recorded = -1;
    if (const auto ledger = Ledger::openForReading(ledgerPath); ledger && *ledger) {
        if (const auto all = (*ledger)->attempts(); all)
            recorded = all->size();
    }
    out << QStringLiteral("ledger: %1 attempts recorded, %2 bytes with its write-ahead log\n")
               .arg(recorded)
               .arg(ledgerBytes);
    out << QStringLiteral("peak memory of the sending process: %1 MB (%2 MB before the run)\n")
               .arg(peakMemoryKiB() / 1024.0, 0, 'f', 1)
               .arg(memoryBefore / 1024.0, 0, 'f', 1);
    return configured == clocks && failures == 0 && recorded == clocks ? 0 : 1;
}
