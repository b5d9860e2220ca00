// The ledger at ten million attempts (100 runs to 100,000 clocks, one run
// every three days):
//
//  - the cost it adds to a run: `tikvora-cli send` of one simulated clock
//    with the pauses at 0, timed on a folder whose ledger is empty and on one
//    whose ledger holds the ten million (none older than HistoryDays);
//  - the purge: the 6,400,000 attempts of the 64 oldest runs removed, as a
//    run with a shorter HistoryDays does.
//
//   bench_ledger                   10,000,000 attempts, 6,400,000 purged
//   bench_ledger RUNS PURGED       RUNS x 100,000 attempts, the oldest
//                                  PURGED runs purged
//   bench_ledger --keep FOLDER     makes the ledgers in FOLDER (new or empty;
//                                  /tmp by default) and leaves them
//
// The large ledger is made in one transaction by a recursive SQL query with
// its indexes made afterwards (the program's own statements, read from the
// file), through the ledger's own class for its tables and layout.

#include "BenchArguments.h"
#include "ledger/Ledger.h"
#include "profiles/ProfileFile.h"
#include "simulator/ClockSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kClocks = 100000;
constexpr int kTimings = 5;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr qint64 kRunSpacingMs = 3 * kDayMs;

// When run r began: the last run yesterday, the first 3 x RUNS days ago.
qint64 runStart(int run, int runs)
{
    static const qint64 yesterday = QDateTime::currentDateTime().addDays(-1).toMSecsSinceEpoch();
    return yesterday - qint64(runs - 1 - run) * kRunSpacingMs;
}

// Runs the statements on a connection of its own; an error on stderr.
bool execAll(const QString &path, const QStringList &statements)
{
    const QString name = QStringLiteral("bench-maker");
    bool ok = true;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (!ok)
                break;
            ok = query.exec(statement);
            if (!ok)
                QTextStream(stderr) << statement.left(80) << ": " << query.lastError().text() << '\n';
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QStringList indexStatements(const QString &path)
{
    QStringList statements;
    const QString name = QStringLiteral("bench-schema");
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(
                QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL"
                               " AND tbl_name = 'attempts'"));
            while (query.next())
                statements << query.value(0).toString() << query.value(1).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return statements;
}

// A ledger of `runs` sends to every clock, made through the ledger's class
// (tables, layout) and filled by one query.
bool makeLedger(const QString &path, int runs)
{
    {
        auto opened = Ledger::openForWriting(path);
        if (!opened)
            return false;
    }
    if (runs == 0)
        return true;
    const QStringList indexes = indexStatements(path);
    QStringList statements {QStringLiteral("PRAGMA journal_mode = OFF"),
                            QStringLiteral("PRAGMA synchronous = OFF"),
                            QStringLiteral("PRAGMA cache_size = -262144"), QStringLiteral("BEGIN")};
    for (qsizetype i = 0; i + 1 < indexes.size(); i += 2)
        statements << QStringLiteral("DROP INDEX %1").arg(indexes.at(i));
    statements << QStringLiteral(
                      "WITH RECURSIVE r(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM r WHERE n < %1)"
                      " INSERT INTO runs (id, started, kind) SELECT n + 1, %2 + n * %3, 0 FROM r")
                      .arg(runs - 1)
                      .arg(runStart(0, runs))
                      .arg(kRunSpacingMs);
    statements
        << QStringLiteral(
               "WITH RECURSIVE a(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM a WHERE i < %1)"
               " INSERT INTO attempts (id, run, address, row_address, description, profile_number,"
               " profile_name, fingerprint, result, failure_kind, failure_text, at)"
               " SELECT i + 1, i / %2 + 1, '10.' || (i % %2 / 62500) || '.' || (i % 62500 / 250) || '.' ||"
               " (i % 250 + 1), '10.' || (i % %2 / 62500) || '.' || (i % 62500 / 250) || '.1-250',"
               " 'Hala ' || (i % %2 / 250), i % 10 + 1, 'Profil ' || (i % 10 + 1),"
               " x'5f3c0a9b2e7d41c8a6f0b3d9e1274c5a8b6d0f2e3a9c7b1d4e8f6a2c0b5d7e91',"
               " CASE WHEN i % 23 = 0 THEN 1 ELSE 0 END,"
               " CASE WHEN i % 23 = 0 THEN 'connect' END, CASE WHEN i % 23 = 0 THEN 'no answer' END,"
               " %3 + (i / %2) * %4 + (i % %2) * 10 FROM a")
               .arg(qint64(runs) * kClocks - 1)
               .arg(kClocks)
               .arg(runStart(0, runs))
               .arg(kRunSpacingMs);
    statements << QStringLiteral(
                      "INSERT INTO clocks (address, last_result, last_at, last_run, delivered_fingerprint,"
                      " delivered_at, delivered_profile_number, delivered_profile_name)"
                      " SELECT address, result, at, run, fingerprint, at, profile_number, profile_name"
                      " FROM attempts WHERE run = %1")
                      .arg(runs);
    for (qsizetype i = 1; i < indexes.size(); i += 2)
        statements << indexes.at(i);
    statements << QStringLiteral("COMMIT") << QStringLiteral("PRAGMA journal_mode = WAL");
    return execAll(path, statements);
}

// A folder with the profiles, the texts, one marked row for the clock on
// 127.0.0.2 and the port; HistoryDays long enough to keep every attempt.
bool makeFolder(const QString &folder, quint16 port)
{
    if (!QDir().mkpath(folder) || !ProfileFile::ensureAll(folder).ok())
        return false;
    const QString texts = FolderFiles(folder).texts();
    QFile::remove(texts);
    if (!QFile::copy(QStringLiteral(TIKVORA_PORTABLE_DIR "/TikvoraText.ini"), texts))
        return false;
    QFile ini(QDir(folder).filePath(QStringLiteral("Tikvora.INI")));
    QFile list(QDir(folder).filePath(QStringLiteral("List.txt")));
    return ini.open(QIODevice::WriteOnly) &&
        ini.write(QStringLiteral("[PC]\r\nPort=%1\r\nHistoryDays=3650\r\n").arg(port).toLatin1()) > 0 &&
        list.open(QIODevice::WriteOnly) &&
        list.write(
            "\r\nIP adresa\r\nPopis - umiestnenie\r\nProfil\r\nStav\r\n1\r\n127.0.0.2\r\nHala\r\nProfil "
            "1\r\n\r\n") > 0;
}

// The wall time of one `tikvora-cli send` in the folder, this thread serving
// the simulated clock meanwhile; -1 when it failed.
qint64 timeSend(const QString &folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TIKVORA_TEST_PAUSES"), QStringLiteral("0,0"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(TIKVORA_CLI), {"send", "--dir", folder});
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    const qint64 elapsed = timer.elapsed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QTextStream(stderr) << process.readAllStandardOutput() << process.readAllStandardError();
        return -1;
    }
    return elapsed;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString kept = takeKeptFolder(arguments);
    const int runs = arguments.value(0, QStringLiteral("100")).toInt();
    const int purged = arguments.value(1, QStringLiteral("64")).toInt();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (runs < 1 || purged < 0 || purged >= runs) {
        err << "usage: bench_ledger [RUNS [PURGED]] [--keep FOLDER]\n";
        return 2;
    }
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/bench_ledger-XXXXXX"));
    scratch.setAutoRemove(kept.isEmpty());
    const QDir base(kept.isEmpty() ? scratch.path() : kept);

    ClockSimulator clock;
    if (auto listening = clock.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0); !listening) {
        err << listening.error().message << '\n';
        return 1;
    }
    const QString emptyFolder = base.filePath(QStringLiteral("empty"));
    const QString largeFolder = base.filePath(QStringLiteral("large"));
    for (const QString &folder : {emptyFolder, largeFolder}) {
        if (!makeFolder(folder, clock.port())) {
            err << "cannot make " << folder << '\n';
            return 1;
        }
    }
    const qint64 attempts = qint64(runs) * kClocks;
    QElapsedTimer making;
    making.start();
    if (!makeLedger(FolderFiles(emptyFolder).ledger(), 0) ||
        !makeLedger(FolderFiles(largeFolder).ledger(), runs)) {
        err << "cannot make the ledgers\n";
        return 1;
    }
    // The file's pages on the disk, so that the first send does not wait
    // for the making's own writes.
    ::sync();
    out << "ledger of " << attempts << " attempts made in " << making.elapsed() << " ms, "
        << QFileInfo(FolderFiles(largeFolder).ledger()).size() / (1024 * 1024) << " MiB\n"
        << Qt::flush;

    // One send first in each, as the folder's first run.
    std::vector<qint64> empty;
    std::vector<qint64> large;
    for (int n = 0; n <= kTimings; ++n) {
        const qint64 onEmpty = timeSend(emptyFolder);
        const qint64 onLarge = timeSend(largeFolder);
        if (onEmpty < 0 || onLarge < 0) {
            err << "a send failed\n";
            return 1;
        }
        if (n == 0) {
            out << "first send: empty ledger " << onEmpty << " ms, " << attempts << " attempts " << onLarge
                << " ms\n";
            continue;
        }
        empty.push_back(onEmpty);
        large.push_back(onLarge);
    }
    out << "one-clock send, pauses 0, median of " << kTimings << ": empty ledger " << median(empty) << " ms, "
        << attempts << " attempts " << median(large) << " ms, " << median(large) - median(empty)
        << " ms more (goal: at most 50 ms more)\n"
        << Qt::flush;

    // The purge as a run does it, with HistoryDays reaching back to the
    // first run kept.
    const QDateTime cutoff = QDateTime::fromMSecsSinceEpoch(runStart(purged, runs));
    auto opened = Ledger::openForWriting(FolderFiles(largeFolder).ledger());
    if (!opened || !opened->waiting.isEmpty()) {
        err << "cannot open the ledger\n";
        return 1;
    }
    QElapsedTimer purging;
    purging.start();
    const auto removed = opened->ledger->removeBefore(cutoff);
    const qint64 purgeMs = purging.elapsed();
    if (!removed) {
        err << removed.error().message << '\n';
        return 1;
    }
    out << "purge of " << removed->attempts << " attempts: " << purgeMs << " ms (goal: at most 10 s)\n";
    return 0;
}
