// Sends 20 simulated clocks their profiles with the clocks' real pauses, the
// way the program does (transfer thread, host on the main thread), and
// compares the wall time with the least the protocol allows: 20 x 1.6 s
// (200 ms after each of the first two messages, 200 ms before closing,
// 1000 ms after each clock).

#include "devices/DeviceList.h"
#include "profiles/ProfileFile.h"
#include "simulator/ClockSimulator.h"
#include "texts/TextTable.h"
#include "transfer/PrenosTcp.h"
#include "transfer/TransferHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <vector>

namespace {
constexpr int kClocks = 20;
constexpr double kSecondsPerClock =
    (3 * TransferTiming::kMessagePauseMs + TransferTiming::kPassPauseMs) / 1000.0;

// A port free on 127.0.0.1 .. 127.0.0.20: every clock of a run has the same.
quint16 listenAll(std::vector<std::unique_ptr<ClockSimulator>> &clocks)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        clocks.clear();
        quint16 port = 0;
        for (int i = 1; i <= kClocks; ++i) {
            auto clock = std::make_unique<ClockSimulator>();
            if (!clock->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(i)), port).ok())
                break;
            port = clock->port();
            clocks.push_back(std::move(clock));
        }
        if (clocks.size() == kClocks)
            return port;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QTemporaryDir folder;
    if (auto made = ProfileFile::ensureAll(folder.path()); !made) {
        err << made.error().message << '\n';
        return 1;
    }
    const TextTable texts = TextTable::load(QStringLiteral(TIKVORA_PORTABLE_DIR "/TikvoraText.ini"));

    std::vector<std::unique_ptr<ClockSimulator>> clocks;
    const quint16 port = listenAll(clocks);
    if (port == 0) {
        err << "cannot listen on 127.0.0.1 .. 127.0.0.20\n";
        return 1;
    }
    int complete = 0;
    for (auto &clock : clocks) {
        QObject::connect(clock.get(), &ClockSimulator::connectionClosed, &app,
                         [&](int, const QStringList &lines, const QByteArray &) {
                             if (lines.filter(QStringLiteral("brightness: ")).size() == 1)
                                 ++complete;
                         });
    }

    DeviceList list;
    list.setRows(kClocks + 1);
    for (int row = 1; row <= kClocks; ++row) {
        list.setCell(DeviceList::MarkColumn, row, QStringLiteral("1"));
        list.setCell(DeviceList::AddressColumn, row, QStringLiteral("127.0.0.%1").arg(row));
        list.setCell(DeviceList::ProfileColumn, row, texts.profileName(1 + (row - 1) % 10));
    }
    list.setHasRecords(true);

    TransferHost host(list, texts, folder.path(), QString());
    host.setPort(port);
    TPrenosTCP thread(host.link());
    TransferTiming timing; // the real pauses
    thread.setTiming(timing);

    QElapsedTimer timer;
    qint64 elapsedMs = 0;
    int failures = -1;
    QObject::connect(&host, &TransferHost::runStarted, &app, [&] { timer.start(); });
    QObject::connect(&host, &TransferHost::runFinished, &app, [&](int, int failed) {
        elapsedMs = timer.elapsed();
        failures = failed;
        QTimer::singleShot(200, &app, &QCoreApplication::quit); // the last clock's account
    });
    thread.start();
    host.requestSend();
    QCoreApplication::exec();
    thread.stop();
    thread.wait();

    const double wall = elapsedMs / 1000.0;
    const double minimum = kClocks * kSecondsPerClock;
    out << kClocks << " clocks, real pacing: " << complete << " configured, " << failures << " failures\n";
    out << QStringLiteral("wall time %1 s, protocol minimum %2 x %3 s = %4 s, ratio %5\n")
               .arg(wall, 0, 'f', 3)
               .arg(kClocks)
               .arg(kSecondsPerClock, 0, 'f', 1)
               .arg(minimum, 0, 'f', 1)
               .arg(wall / minimum, 0, 'f', 4);
    return complete == kClocks && failures == 0 ? 0 : 1;
}
