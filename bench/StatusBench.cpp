// `tikvora-cli status` over a large plant: a list of 100,000 addresses (400
// rows, each a range of 250 clocks) and a ledger of 1,000,000 attempts (ten
// sends to every clock, the last with one clock in ten failed). Times the
// command as an operator runs it, and prints the ledger's bytes per attempt.
//
//   bench_status                    100,000 addresses, 1,000,000 attempts
//   bench_status ROWS RUNS          ROWS x 250 addresses, RUNS sends to each
//   bench_status --keep FOLDER      makes the set-up in FOLDER (new or
//                                   empty) and leaves it there
//
// The command's goal is 2 s; the ledger is made through the ledger's own
// class, in batches of 10,000 attempts (a run writes far smaller ones).

#include "BenchArguments.h"
#include "devices/DeviceList.h"
#include "ledger/Ledger.h"
#include "profiles/ProfileFile.h"
#include "texts/TextTable.h"
#include "transfer/ClockStates.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {
constexpr int kClocksPerRow = 250;
constexpr int kBatch = 10000;
constexpr int kTimings = 3;

QString rowAddress(int row)
{
    return QStringLiteral("10.%1.%2.1-%3").arg(row / 256).arg(row % 256).arg(kClocksPerRow);
}

QString clockAddress(int row, int clock)
{
    return QStringLiteral("10.%1.%2.%3").arg(row / 256).arg(row % 256).arg(clock + 1);
}
} // namespace

// Builds the folder in the order its parts depend on each other: profiles and texts, the list
// naming those profiles, then the ledger carrying their fingerprints. Only after the ledger is
// closed does it start the command, as a separate process, on that folder.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString kept = takeKeptFolder(arguments);
    const int rows = arguments.value(0, QStringLiteral("400")).toInt();
    const int runs = arguments.value(1, QStringLiteral("10")).toInt();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // toInt() gives 0 for text that is not a number, so such arguments end here as well.
    if (rows < 1 || runs < 1) {
        err << "usage: bench_status [ROWS [RUNS]]\n";
        return 2;
    }

    QTemporaryDir scratch;
    scratch.setAutoRemove(kept.isEmpty());
    if (!kept.isEmpty() && !QDir().mkpath(kept)) {
        err << "cannot make " << kept << '\n';
        return 1;
    }
    const QDir folder(kept.isEmpty() ? scratch.path() : kept);
    if (auto made = ProfileFile::ensureAll(folder.absolutePath()); !made) {
        err << made.error().message << '\n';
        return 1;
    }
    const QString textsPath = QStringLiteral(TIKVORA_PORTABLE_DIR "/TikvoraText.ini");
    // QFile::copy() does not overwrite, so a kept folder that already holds the texts ends the
    // program here.
    if (!QFile::copy(textsPath, FolderFiles(folder.absolutePath()).texts())) {
        err << "cannot copy " << textsPath << '\n';
        return 1;
    }
    const TextTable texts = TextTable::load(textsPath);
    DeviceList list;
    // One more than the addresses need: the loop fills rows 1 to `rows` and leaves row 0 alone.
    list.setRows(rows + 1);
    for (int row = 1; row <= rows; ++row) {
        list.setCell(DeviceList::MarkColumn, row, QStringLiteral("1"));
        list.setCell(DeviceList::AddressColumn, row, rowAddress(row));
        list.setCell(DeviceList::DescriptionColumn, row, QStringLiteral("Hala %1").arg(row));
        // Profiles 1 to 10 in turn: row 9 gets 10, row 10 gets 1. The attempts below use the same
        // formula; if the two differed, the ledger would record deliveries of another profile than
        // the list asks for.
        list.setCell(DeviceList::ProfileColumn, row, texts.profileName(1 + row % 10));
    }
    list.setHasRecords(true);
    if (auto saved = list.save(FolderFiles(folder.absolutePath()).list()); !saved) {
        err << saved.error().message << '\n';
        return 1;
    }

    // Taken from the profiles in this very folder, so that a delivered attempt matches what the
    // command finds there and its clock counts as up to date.
    const auto fingerprints = ClockStates::profileFingerprints(texts, folder.absolutePath());
    const QString path = FolderFiles(folder.absolutePath()).ledger();
    QElapsedTimer made;
    made.start();
    qint64 attempts = 0;
    {
        // The inner block ends the ledger's life before the file is measured and before the
        // command opens it.
        auto opened = Ledger::openForWriting(path);
        if (!opened) {
            err << opened.error().message << '\n';
            return 1;
        }
        Ledger &ledger = *opened->ledger;
        const QDateTime first(QDate(2026, 1, 5), QTime(22, 0));
        // Declared outside the loops, so a batch may span rows and runs. With 41 rows a run has
        // 10,250 attempts: 10,000 fill the first batch and 250 share the next one with the
        // following run. Each attempt carries its own run id, so the mixture does no harm.
        std::vector<LedgerAttempt> batch;
        batch.reserve(kBatch);
        for (int run = 0; run < runs; ++run) {
            const QDateTime started = first.addDays(run);
            const auto runId = ledger.beginRun(LedgerAttempt::Kind::Send, started);
            if (!runId) {
                err << runId.error().message << '\n';
                return 1;
            }
            for (int row = 1; row <= rows; ++row) {
                const int profile = 1 + row % 10;
                for (int clock = 0; clock < kClocksPerRow; ++clock) {
                    LedgerAttempt a;
                    a.runId = *runId;
                    a.address = clockAddress(row, clock);
                    a.rowAddress = rowAddress(row);
                    a.description = QStringLiteral("Hala %1").arg(row);
                    a.profileNumber = profile;
                    a.profileName = texts.profileName(profile);
                    a.fingerprint = fingerprints.at(std::size_t(profile - 1));
                    // Only in the last run, and there the clocks with addresses ending in .4, .14
                    // and so on to .244: 25 of a row's 250. With two or more runs, these clocks
                    // also have earlier deliveries.
                    const bool failed = run == runs - 1 && clock % 10 == 3;
                    a.result = failed ? LedgerAttempt::Result::Failed : LedgerAttempt::Result::Delivered;
                    if (failed) {
                        a.failureKind = QLatin1String(LedgerAttempt::kFailureConnect);
                        a.failureText = QStringLiteral("Connection refused");
                    }
                    // Comes to 25 ms per clock: row 1, clock 0 is 6,250 ms after the start, the
                    // next clock 6,275 ms. With 400 rows the last is about 42 minutes in, well
                    // before the next day's run. The factor is 64-bit so that the product with
                    // 1600 does not overflow an int on larger plants.
                    a.at = started.addMSecs(qint64 {1600} * (row * kClocksPerRow + clock) / 64);
                    batch.push_back(std::move(a));
                    if (int(batch.size()) == kBatch) {
                        if (auto written = ledger.append(batch); !written) {
                            err << written.error().message << '\n';
                            return 1;
                        }
                        // Counted after the append succeeded and before clear() sets the size to
                        // 0.
                        attempts += qint64(batch.size());
                        batch.clear();
                    }
                }
            }
        }
        // Writes what did not fill a batch. With the default 1,000,000 attempts nothing is left
        // over, so append() gets an empty batch and must accept it.
        if (auto written = ledger.append(batch); !written) {
            err << written.error().message << '\n';
            return 1;
        }
        attempts += qint64(batch.size());
    }
    // Closed: its write-ahead log is in the file now.
    const qint64 bytes = QFileInfo(path).size();
    out << QStringLiteral("%1 addresses in %2 rows, %3 attempts written in %4 s\n")
               .arg(qint64 {rows} * kClocksPerRow)
               .arg(rows)
               .arg(attempts)
               .arg(made.elapsed() / 1000.0, 0, 'f', 1);
    out << QStringLiteral("ledger: %1 bytes, %2 bytes per attempt\n")
               .arg(bytes)
               .arg(double(bytes) / double(std::max<qint64>(attempts, 1)), 0, 'f', 1);

    std::vector<double> seconds;
    for (int timing = 0; timing < kTimings; ++timing) {
        QProcess status;
        // The CSV is thrown away so that neither a pipe nor a terminal slows the command; standard
        // error stays readable for the message below.
        status.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        status.start(QStringLiteral(TIKVORA_CLI),
                     {"status", "--dir", folder.absolutePath(), "--format", "csv"});
        // Waits up to ten minutes; false also covers a command that could not be started.
        if (!status.waitForFinished(600000)) {
            err << "tikvora-cli status did not finish\n";
            return 1;
        }
        // Covers the whole life of the process, its start included, as an operator would wait for
        // it.
        seconds.push_back(timer.elapsed() / 1000.0);
        // 1: some clocks are not up to date (the failed ones).
        if (status.exitStatus() != QProcess::NormalExit || status.exitCode() > 1) {
            err << "tikvora-cli status: " << status.readAllStandardError() << '\n';
            return 1;
        }
    }
    out << "tikvora-cli status --format csv:";
    for (const double s : seconds)
        out << ' ' << QString::number(s, 'f', 2) << " s";
    // The fastest timing is the one least disturbed by other work on the machine. `seconds` cannot
    // be empty here, since a failed timing has already returned.
    out << QStringLiteral(" (best %1 s, goal 2 s)\n")
               .arg(*std::min_element(seconds.begin(), seconds.end()), 0, 'f', 2);
    return 0;
}
