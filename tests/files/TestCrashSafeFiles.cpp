#include "WriterRounds.h"

#include "backup/SetupBackup.h"
#include "backup/SetupFiles.h"
#include "backup/ZipReader.h"
#include "ledger/Ledger.h"
#include "platform/FolderLock.h"
#include "platform/ReplacementJournal.h"
#include "transfer/ProgramFolder.h"
#include "transfer/TransferLog.h"

#include "support/EarlierLedger.h"
#include "support/TestFiles.h"
#include "support/TransferFixture.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// A writer that saves the device list, a profile, the settings file and a
// large log over and over is killed (SIGKILL) at random moments. After every
// kill each file holds, whole, either what it held before the writer started
// or a round the writer wrote; never an empty or cut file. The temporary
// files of cut-short writes never pile up: the next start removes them.
//
// The same kills fall on starts, around the taking of the folder's lock,
// and on restores of a backup: no folder is ever left locked, and no restore
// leaves some files new and others old.
//
// TIKVORA_KILL_COUNT sets the number of kills of each (40 by default, a few
// seconds; run with 200 or more for the full form), TIKVORA_KILL_SEED the
// random moments.
class TestCrashSafeFiles : public QObject
{
    Q_OBJECT

    enum FileKind
    {
        List,
        ProfileFileKind,
        SettingsFile,
        LogFile,
    };

    struct Figures
    {
        int kills = 0;
        int roundsWritten = 0;
        int filesReplaced = 0; // found holding a round of the start just killed
        int damaged = 0;
        int leftoversSeen = 0;
        int mostLeftoversAtOnce = 0;
    };

    static constexpr int kMaxKillDelayMs = 160;
    inline static const QStringList kWrittenNames {"List.txt", "Profile3.txt", "Tikvora.INI", "Tikvora.Log"};

    static QString writer() { return QStringLiteral(FILE_WRITER); }
    // How long the writer takes from its start to its first batch of the
    // ledger in `folder`, each wait for its output at most `readTimeoutMs`;
    // the writer is killed then.
    static void timeToFirstBatch(const QString &folder, int readTimeoutMs, qint64 &elapsed)
    {
        QElapsedTimer startUp;
        startUp.start();
        QProcess first;
        first.start(writer(), {"ledger", folder, "0"});
        QVERIFY(first.waitForStarted(10000));
        for (QByteArray line; !line.startsWith("committed"); line = first.readLine()) {
            if (!first.canReadLine())
                QVERIFY2(first.waitForReadyRead(readTimeoutMs), first.readAllStandardError().constData());
        }
        elapsed = startUp.elapsed();
        first.kill();
        QVERIFY(first.waitForFinished(10000));
    }

    // The bytes of one file as round `round` writes it, whole.
    QByteArray roundBytes(FileKind kind, int round)
    {
        auto &cache = m_expected[kind];
        if (auto found = cache.find(round); found != cache.end())
            return found->second;
        const QString folder = m_scratch.path();
        QByteArray bytes;
        switch (kind) {
        case List:
            bytes = WriterRounds::writeList(folder, round) ? readBytes(WriterRounds::listPath(folder)) : "";
            break;
        case ProfileFileKind:
            bytes =
                WriterRounds::writeProfile(folder, round) ? readBytes(WriterRounds::profilePath(folder)) : "";
            break;
        case SettingsFile:
            if (writeBytes(WriterRounds::settingsPath(folder), WriterRounds::settingsBase()) &&
                WriterRounds::writeSettings(folder, round))
                bytes = readBytes(WriterRounds::settingsPath(folder));
            break;
        case LogFile:
            break;
        }
        cache.emplace(round, bytes);
        return bytes;
    }

    // The round a file holds, read from the file; nullopt when the file is
    // not one the writer could have written.
    std::optional<int> roundIn(FileKind kind, const QString &folder)
    {
        switch (kind) {
        case List: {
            const auto lines = TextFile::read(WriterRounds::listPath(folder));
            return lines && lines->lines.size() > 9 ? WriterRounds::roundOf(lines->lines.at(9))
                                                    : std::nullopt;
        }
        case ProfileFileKind: {
            const auto read = ProfileFile::read(WriterRounds::profilePath(folder), Profile::defaults());
            return read.error ? std::nullopt : WriterRounds::roundOf(read.profile.timeServer);
        }
        case SettingsFile: {
            const auto port = Settings::loadPort(WriterRounds::settingsPath(folder));
            return port ? std::optional<int>(*port) : std::nullopt;
        }
        case LogFile:
            break;
        }
        return std::nullopt;
    }

    static QStringList leftovers(const QString &folder)
    {
        const QStringList ours = FolderFiles(folder).leftoverNames();
        QStringList found;
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (FolderLock::isLeftoverOf(name, ours))
                found << name;
        }
        return found;
    }

    static int envNumber(const char *name, int fallback)
    {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue(name, &ok);
        return ok && value > 0 ? value : fallback;
    }

    // A start of the writer that takes the folder and ends: 0 when it
    // opened the folder, 2 when the folder was refused.
    static int openFolder(const QString &folder, QString *said = nullptr)
    {
        QProcess clean;
        clean.start(writer(), {"clean", folder});
        if (!clean.waitForFinished(10000)) {
            clean.kill();
            clean.waitForFinished();
            return -1;
        }
        if (said)
            *said = QString::fromUtf8(clean.readAllStandardError());
        return clean.exitCode();
    }

    // A set-up of its own for each variant: every file differs.
    static bool makeSetUp(const QString &folder, int variant)
    {
        QList<TransferFixture::ListRow> rows;
        for (int clock = 1; clock <= 40; ++clock)
            rows.append({"1", QStringLiteral("10.%1.0.%2").arg(variant).arg(clock),
                         QStringLiteral("Hala %1-%2").arg(variant).arg(clock), "Profil 1", ""});
        if (!TransferFixture::makeFolder(folder, quint16(4000 + variant), rows))
            return false;
        for (int k = 1; k <= ProfileFile::kProfileCount; ++k) {
            Profile profile = TransferFixture::profile(k);
            profile.timeServer = QStringLiteral("10.%1.1.%2").arg(variant).arg(k);
            if (!ProfileFile::write(FolderFiles(folder).profile(k), profile))
                return false;
        }
        // A ledger of its own: a restore replaces it through the journal too.
        {
            auto ledger = Ledger::openForWriting(FolderFiles(folder).ledger());
            if (!ledger)
                return false;
            for (int batch = 0; batch < variant; ++batch) {
                std::vector<LedgerAttempt> attempts;
                for (int n = 0; n < WriterRounds::kLedgerBatchSize; ++n)
                    attempts.push_back(WriterRounds::ledgerAttempt(variant, batch, n));
                if (!ledger->ledger->append(attempts))
                    return false;
            }
        }
        const QString texts = FolderFiles(folder).texts();
        return writeBytes(texts,
                          readBytes(texts) + QStringLiteral("; variant %1\r\n").arg(variant).toLatin1()) &&
            writeBytes(WriterRounds::logPath(folder),
                       QStringLiteral("17.05.2024 14:00:0%1 -> Koniec prenosu\r\n").arg(variant).toLatin1());
    }

    // How many kills (TIKVORA_KILL_COUNT, 40 unless set) at which random
    // moments (TIKVORA_KILL_SEED, a new one unless set).
    struct KillPlan
    {
        int kills;
        quint32 seed;
    };
    static KillPlan killPlan()
    {
        return {envNumber("TIKVORA_KILL_COUNT", 40),
                static_cast<quint32>(
                    envNumber("TIKVORA_KILL_SEED", int(QRandomGenerator::global()->bounded(1 << 30))))};
    }

    // The attempts of each batch in the ledger: (run, batch) -> count.
    static Result<std::map<std::pair<int, int>, int>> batchCounts(const QString &path)
    {
        const auto ledger = Ledger::openForReading(path);
        if (!ledger)
            return ledger.error();
        std::map<std::pair<int, int>, int> counts;
        if (!*ledger)
            return counts;
        const auto attempts = (*ledger)->attempts();
        if (!attempts)
            return attempts.error();
        for (const LedgerAttempt &attempt : *attempts) {
            const QStringList words = attempt.description.split(u' ');
            ++counts[{words.value(1).toInt(), words.value(3).toInt()}];
        }
        return counts;
    }

    QTemporaryDir m_scratch;
    std::map<FileKind, std::map<int, QByteArray>> m_expected;

private slots:
    void killedWriterLeavesEveryFileWhole()
    {
        const auto [kills, seed] = killPlan();
        QRandomGenerator random(seed);
        qInfo("kills: %d, seed: %u", kills, seed);

        QTemporaryDir dir;
        const QString folder = dir.path();
        // Round 0 is the state before the first start; the log begins just
        // below its limit, so that the cut at the limit is crossed too.
        QVERIFY(WriterRounds::writeList(folder, 0));
        QVERIFY(WriterRounds::writeProfile(folder, 0));
        QVERIFY(writeBytes(WriterRounds::settingsPath(folder), WriterRounds::settingsBase()));
        QByteArray log;
        for (int n = 0; log.size() < TransferLog::kMaxBytes - 2000; ++n)
            log += QStringLiteral("31.12.2024 23:59:59 -> old line %1\r\n")
                       .arg(n, 9, 10, QChar(u'0'))
                       .toLatin1();
        QVERIFY(writeBytes(WriterRounds::logPath(folder), log));

        std::map<FileKind, int> held {{List, 0}, {ProfileFileKind, 0}, {SettingsFile, 0}};
        int logTop = -1; // the newest round in the log; none yet
        int next = 1;
        Figures figures;
        QElapsedTimer elapsed;
        elapsed.start();

        for (int kill = 0; kill < kills; ++kill) {
            QProcess process;
            process.start(writer(), {"write", folder, QString::number(next)});
            QVERIFY(process.waitForStarted(10000));
            QVERIFY2(process.waitForReadyRead(10000), process.readAllStandardError().constData());
            QCOMPARE(process.readLine().trimmed(), QByteArray("locked"));
            // A round takes some tens of milliseconds, most of them in the
            // log: kill within the first one or two, anywhere inside a write.
            QTest::qSleep(int(random.bounded(kMaxKillDelayMs)));
            process.kill();
            QVERIFY(process.waitForFinished(10000));
            ++figures.kills;

            int lastDone = next - 1;
            for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
                if (const auto round = WriterRounds::roundOf(QString::fromLatin1(line.trimmed())))
                    lastDone = std::max(lastDone, *round);
            }
            figures.roundsWritten += lastDone - (next - 1);

            // Old (as before this start) or new (a round of this start), whole.
            for (auto &[kind, before] : held) {
                const auto round = roundIn(kind, folder);
                const bool known = round && (*round == before || (*round >= next && *round <= lastDone + 1));
                const QString path = kind == List ? WriterRounds::listPath(folder)
                    : kind == ProfileFileKind     ? WriterRounds::profilePath(folder)
                                                  : WriterRounds::settingsPath(folder);
                if (!known || readBytes(path) != roundBytes(kind, *round)) {
                    ++figures.damaged;
                    qWarning("damaged after kill %d: %s", kill + 1, qPrintable(path));
                    continue;
                }
                if (*round != before)
                    ++figures.filesReplaced;
                before = *round;
            }
            // The log: the lines of this start's rounds, newest first, in
            // front of the log as it was, cut at its limit.
            const QByteArray nowLog = readBytes(WriterRounds::logPath(folder));
            const int firstLineEnd = int(nowLog.indexOf("\r\n"));
            const auto top = WriterRounds::roundOf(
                TransferLog::reportText(QString::fromLatin1(nowLog.left(firstLineEnd))).value_or(QString()));
            QByteArray expected = log;
            if (top && *top != logTop) {
                expected.clear();
                for (int round = *top; round >= next; --round)
                    expected += WriterRounds::logLine(round);
                expected = (expected + log).left(TransferLog::kMaxBytes);
            }
            if (nowLog != expected || (top && *top != logTop && (*top < next || *top > lastDone + 1))) {
                ++figures.damaged;
                qWarning("damaged after kill %d: the log", kill + 1);
            } else {
                if (nowLog != log)
                    ++figures.filesReplaced;
                log = nowLog;
                logTop = top.value_or(logTop);
            }

            const QStringList left = leftovers(folder);
            // Whatever else lies there would be a temporary file that the
            // next start cannot tell from an operator's.
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
                if (!left.contains(name) && !kWrittenNames.contains(name) && name != FolderLock::kFileName) {
                    ++figures.damaged;
                    qWarning("stray file after kill %d: %s", kill + 1, qPrintable(name));
                }
            }
            figures.leftoversSeen += int(left.size());
            figures.mostLeftoversAtOnce = std::max(figures.mostLeftoversAtOnce, int(left.size()));

            int highest = logTop;
            for (const auto &entry : held)
                highest = std::max(highest, entry.second);
            next = std::max(next, highest + 1);
            m_expected.clear(); // rounds only go up: the old ones are not needed again
        }

        // The next start removes what the last kill left.
        QProcess clean;
        clean.start(writer(), {"clean", folder});
        QVERIFY(clean.waitForFinished(10000));
        QCOMPARE(clean.exitCode(), 0);
        QCOMPARE(leftovers(folder), QStringList());

        qInfo(
            "kills: %d, whole rounds written: %d, files found replaced after a kill: %d, damaged files: %d, "
            "temporary files seen after a kill: %d (at most %d at once), %lld ms",
            figures.kills, figures.roundsWritten, figures.filesReplaced, figures.damaged,
            figures.leftoversSeen, figures.mostLeftoversAtOnce, elapsed.elapsed());
        QCOMPARE(figures.damaged, 0);
        // The kills fell while files were being written, not only before.
        QVERIFY(figures.filesReplaced > 0);
        // At most the one write in flight leaves its temporary file behind.
        QVERIFY(figures.mostLeftoversAtOnce <= 1);
    }

    // Runs writing the ledger killed at any moment: at its opening, its
    // removal of old attempts, the start of a run or a batch's commit. After
    // every kill the ledger passes SQLite's integrity check, every batch
    // the run said was written is there whole, and no batch is there in
    // part; the next start takes it up without moving it aside.
    void killedRunsLeaveTheLedgerWhole()
    {
        const auto [kills, seed] = killPlan();
        QRandomGenerator random(seed);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString path = FolderFiles(folder).ledger();

        // How long a start takes to its first batch: the kills fall from
        // the first moment to some batches after that.
        qint64 startUp = 0;
        timeToFirstBatch(folder, 10000, startUp);
        if (QTest::currentTestFailed())
            return;
        const int window = int(startUp) * 3 + 1;
        for (const QString &file : QStringList {path} + Ledger::companionNames(path))
            QFile::remove(file);

        std::set<std::pair<int, int>> committed; // (run, batch) said written
        int next = 0;
        int batchesSaid = 0;
        int batchesChecked = 0;
        int lost = 0;
        int torn = 0;
        int unsound = 0;
        int killedWriting = 0; // after the process had written a batch
        QElapsedTimer elapsed;
        elapsed.start();
        for (int kill = 0; kill < kills; ++kill) {
            QProcess process;
            process.start(writer(), {"ledger", folder, QString::number(next)});
            QVERIFY(process.waitForStarted(10000));
            QTest::qSleep(int(random.bounded(window)));
            process.kill();
            QVERIFY(process.waitForFinished(10000));
            const QByteArray said = process.readAllStandardError();
            QVERIFY2(said.isEmpty(), said.constData());
            int lastRun = next - 1;
            const QByteArray printed = process.readAllStandardOutput();
            if (printed.contains("committed"))
                ++killedWriting;
            for (const QByteArray &line : printed.split('\n')) {
                const QList<QByteArray> words = line.trimmed().split(' ');
                if (words.size() != 3 || words.at(0) != "committed")
                    continue;
                const int run = words.at(1).toInt();
                committed.insert({run, words.at(2).toInt()});
                ++batchesSaid;
                lastRun = std::max(lastRun, run);
            }

            // The killed process may have begun the run after the last it
            // said: that one's first attempt may be there.
            next = lastRun + 2;

            if (auto whole = Ledger::checkIntegrity(path); !whole) {
                ++unsound;
                qWarning("after kill %d: %s", kill + 1, qPrintable(whole.error().message));
                continue;
            }
            const auto counts = batchCounts(path);
            QVERIFY2(counts, counts ? "" : qPrintable(counts.error().message));
            // A batch is there whole or not at all; the first attempt of a
            // run's first batch goes alone (the run writes at once when
            // nothing was written for a while).
            for (const auto &[batch, count] : *counts) {
                if (count != WriterRounds::kLedgerBatchSize && count != 1) {
                    ++torn;
                    qWarning("after kill %d: %s holds %d attempts", kill + 1,
                             qPrintable(WriterRounds::ledgerBatchText(batch.first, batch.second)), count);
                }
            }
            // Every batch said written is there, but those that a later
            // run's removal of old attempts may have taken away: run r
            // removes the runs before r - kLedgerHistoryDays, and the
            // latest run begun may be next - 1.
            for (const auto &batch : committed) {
                if (batch.first < next - 1 - WriterRounds::kLedgerHistoryDays)
                    continue;
                ++batchesChecked;
                const auto found = counts->find(batch);
                if (found == counts->end() || found->second != WriterRounds::kLedgerBatchSize) {
                    ++lost;
                    qWarning("after kill %d: %s lost", kill + 1,
                             qPrintable(WriterRounds::ledgerBatchText(batch.first, batch.second)));
                }
            }
        }
        const int movedAside = int(QDir(folder).entryList({QStringLiteral("Tikvora.db.broken-*")}).size());
        // The next start opens it as it is.
        {
            auto opened = Ledger::openForWriting(path);
            QVERIFY(opened);
            QVERIFY2(opened->movedTo.isEmpty(), qPrintable(opened->movedBecause));
        }
        qInfo(
            "ledger kills: %d (seed %u, within %d ms), batches said written: %d, checked after kills: %d, "
            "lost: %d, in part: %d, kills after the process's first batch: %d, ledgers failing the integrity "
            "check: %d, "
            "moved aside: %d, %lld ms",
            kills, seed, window, batchesSaid, batchesChecked, lost, torn, killedWriting, unsound, movedAside,
            elapsed.elapsed());
        QCOMPARE(unsound, 0);
        QCOMPARE(lost, 0);
        QCOMPARE(torn, 0);
        QCOMPARE(movedAside, 0);
        // The kills fell while runs wrote, not only at their start.
        QVERIFY(killedWriting > 0);
    }

    // Runs killed while they upgrade a ledger of the first layout and purge
    // its many old attempts, slice by slice. After every kill the ledger is
    // whole, of the first layout or the latest (the upgrade is one
    // transaction), the attempts that are not old all there, the old ones
    // gone by whole slices (those of the lowest addresses); the next start
    // takes it up.
    void killedUpgradeAndPurgeLeaveTheLedgerWhole()
    {
        const auto [plannedKills, seed] = killPlan();
        const int kills = std::max(plannedKills / 2, 1);
        QRandomGenerator random(seed);
        QTemporaryDir dir;
        const QString folder = dir.path();
        const QString path = FolderFiles(folder).ledger();
        const QString earlier = dir.filePath(QStringLiteral("earlier.db"));
        constexpr int kOld = Ledger::kPurgeSlice * 2 + 7;
        QVERIFY(EarlierLedger::makeLayoutOne(earlier, kOld));
        const auto fresh = [&] {
            for (const QString &file : QStringList {path, path + QLatin1String(Ledger::kUnclosedSuffix)} +
                     Ledger::companionNames(path))
                QFile::remove(file);
            return QFile::copy(earlier, path);
        };

        // How long a start takes to its first batch, upgrade and purge
        // included.
        QVERIFY(fresh());
        qint64 startUp = 0;
        timeToFirstBatch(folder, 20000, startUp);
        if (QTest::currentTestFailed())
            return;
        const int window = int(startUp) + 1;

        int unsound = 0;
        int upgradedInPart = 0;
        int purgedInPart = 0;
        int lostOthers = 0;
        int killedBeforeUpgrade = 0;
        int killedInPurge = 0;
        for (int kill = 0; kill < kills; ++kill) {
            QVERIFY(fresh());
            QProcess process;
            process.start(writer(), {"ledger", folder, "0"});
            QVERIFY(process.waitForStarted(10000));
            QTest::qSleep(int(random.bounded(window)));
            process.kill();
            QVERIFY(process.waitForFinished(10000));
            const QByteArray said = process.readAllStandardError();
            QVERIFY2(said.isEmpty(), said.constData());

            if (auto whole = Ledger::checkIntegrity(path); !whole) {
                ++unsound;
                qWarning("after kill %d: %s", kill + 1, qPrintable(whole.error().message));
                continue;
            }
            LedgerStranger reader(path, QStringLiteral("killed"));
            const int version = reader.rows(QStringLiteral("PRAGMA user_version")).value(0).toInt();
            const QStringList objects = reader.rows(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
            const int old =
                reader.rows(QStringLiteral("SELECT count(*) FROM attempts WHERE description = 'old'"))
                    .value(0)
                    .toInt();
            const int others =
                reader.rows(QStringLiteral("SELECT count(*) FROM attempts WHERE description = 'Hala'"))
                    .value(0)
                    .toInt();
            if (version == 1)
                ++killedBeforeUpgrade;
            else if (old > 0 && old < kOld)
                ++killedInPurge;
            // The first layout has five objects (three tables, two indexes
            // of their own; the clocks' key is its table).
            if ((version == 1) != (objects == QStringList {QStringLiteral("5")}) ||
                (version != 1 && version != Ledger::schemaVersion())) {
                ++upgradedInPart;
                qWarning("after kill %d: layout %d with %s objects", kill + 1, version,
                         qPrintable(objects.join(',')));
            }
            // What is left of the old attempts: all those from some address
            // on, as many as the copy had from there.
            const QString lowest =
                reader.rows(QStringLiteral("SELECT min(address) FROM attempts WHERE description = 'old'"))
                    .value(0);
            LedgerStranger copy(earlier, QStringLiteral("copy"));
            const int fromThere =
                copy.rows(QStringLiteral("SELECT count(*) FROM attempts WHERE description = 'old'"
                                         " AND address >= '%1'")
                              .arg(lowest))
                    .value(0)
                    .toInt();
            if (old != 0 && old != fromThere) {
                ++purgedInPart;
                qWarning("after kill %d: %d old attempts left", kill + 1, old);
            }
            if (others != 3) {
                ++lostOthers;
                qWarning("after kill %d: %d of the 3 recent attempts left", kill + 1, others);
            }
        }
        {
            auto opened = Ledger::openForWriting(path);
            QVERIFY(opened);
            QVERIFY2(opened->movedTo.isEmpty(), qPrintable(opened->movedBecause));
        }
        qInfo("upgrade and purge kills: %d (seed %u, within %d ms), before the upgrade's commit: %d, within "
              "the "
              "purge: %d, failing the integrity check: %d, upgraded in part: %d, purged in part: %d, recent "
              "lost: %d",
              kills, seed, window, killedBeforeUpgrade, killedInPurge, unsound, upgradedInPart, purgedInPart,
              lostOthers);
        QCOMPARE(unsound, 0);
        QCOMPARE(upgradedInPart, 0);
        QCOMPARE(purgedInPart, 0);
        QCOMPARE(lostOthers, 0);
        QCOMPARE(int(QDir(folder).entryList({QStringLiteral("Tikvora.db.broken-*")}).size()), 0);
    }

    // A program killed at any moment of its start, before, while and after
    // it takes the lock, never leaves the folder locked: the next start
    // opens it (an empty lock file, from a kill between its creation and
    // its text, refused every later start).
    void killAtStartNeverLocksTheFolder()
    {
        const auto [kills, seed] = killPlan();
        QRandomGenerator random(seed);
        QTemporaryDir dir;
        QVERIFY(WriterRounds::writeList(dir.path(), 0));

        // How long a start takes to hold the folder: the kills fall from
        // the first moment to a little after that.
        QElapsedTimer startUp;
        startUp.start();
        QProcess first;
        first.start(writer(), {"hold", dir.path()});
        QVERIFY(first.waitForReadyRead(10000));
        const int window = int(startUp.elapsed()) * 3 / 2 + 1;
        first.kill();
        QVERIFY(first.waitForFinished(10000));

        int killedHolding = 0;
        int leftLocked = 0;
        for (int kill = 0; kill < kills; ++kill) {
            QProcess process;
            process.start(writer(), {"hold", dir.path()});
            QVERIFY(process.waitForStarted(10000));
            QTest::qSleep(int(random.bounded(window)));
            process.kill();
            QVERIFY(process.waitForFinished(10000));
            if (process.readAllStandardOutput().startsWith("locked"))
                ++killedHolding;
            QString said;
            if (const int opened = openFolder(dir.path(), &said); opened != 0) {
                ++leftLocked;
                qWarning("folder left locked after kill %d: %s", kill + 1, qPrintable(said));
            }
        }
        qInfo("kills at start: %d (seed %u, within %d ms), killed while holding the folder: %d, folders "
              "left locked: %d",
              kills, seed, window, killedHolding, leftLocked);
        QCOMPARE(leftLocked, 0);
    }

    // A restore killed at any moment leaves, once the folder is next
    // opened, the old set-up or the new one, each file of it whole: never
    // some files new and others old. And the folder is never left locked.
    void killedRestoreLeavesTheOldOrTheNewSetUp()
    {
        const auto [kills, seed] = killPlan();
        QRandomGenerator random(seed);

        QTemporaryDir sources;
        const QString setUpA = QDir(sources.path()).filePath("a");
        const QString setUpB = QDir(sources.path()).filePath("b");
        QVERIFY(QDir().mkpath(setUpA) && QDir().mkpath(setUpB));
        QVERIFY(makeSetUp(setUpA, 1));
        QVERIFY(makeSetUp(setUpB, 2));
        const QString archiveA = QDir(sources.path()).filePath("a.zip");
        const QString archiveB = QDir(sources.path()).filePath("b.zip");
        QVERIFY(SetupBackup::write(SetupFiles::inFolder(setUpA), archiveA, true));
        QVERIFY(SetupBackup::write(SetupFiles::inFolder(setUpB), archiveB, true));
        // The ledger comes back as the snapshot the archive holds.
        const auto setUpIn = [](const QString &folder, const QString &archive) {
            auto files = TestFiles::tree(folder);
            ZipReader zip(archive);
            const auto ledger = zip.open()
                ? zip.read(QLatin1String(FolderFiles::kLedgerName), Ledger::kMaxArchivedBytes)
                : Result<QByteArray>(Error {QStringLiteral("no archive")});
            files[QLatin1String(FolderFiles::kLedgerName)] = ledger ? *ledger : QByteArray();
            // The backup's reading connection leaves SQLite's files beside it.
            for (const QString &companion : Ledger::companionNames(QLatin1String(FolderFiles::kLedgerName)))
                files.erase(companion);
            return files;
        };
        const auto treeA = setUpIn(setUpA, archiveA);
        const auto treeB = setUpIn(setUpB, archiveB);
        QVERIFY(!treeA.at(QLatin1String(FolderFiles::kLedgerName)).isEmpty());

        QTemporaryDir dir;
        QVERIFY(makeSetUp(dir.path(), 1));
        // The set-up's files as the folder holds them, without the copies
        // that every restore keeps in Backups.
        const auto setUp = [&dir] {
            auto files = TestFiles::tree(dir.path());
            std::erase_if(files, [](const auto &entry) { return entry.first.startsWith("Backups"); });
            return files;
        };

        // How long one restore takes here: the kills fall within the first
        // one or two.
        QProcess first;
        first.start(writer(), {"restore", dir.path(), archiveA, archiveB});
        QVERIFY(first.waitForReadyRead(10000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("locked"));
        QElapsedTimer oneRestore;
        oneRestore.start();
        QVERIFY2(first.waitForReadyRead(30000), first.readAllStandardError().constData());
        const int window = int(oneRestore.elapsed()) * 3 / 2 + 1;
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(openFolder(dir.path()), 0);

        int restores = 0;
        int mixed = 0;
        int leftLocked = 0;
        int finished = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        for (int kill = 0; kill < kills; ++kill) {
            QProcess process;
            process.start(writer(), {"restore", dir.path(), archiveA, archiveB});
            QVERIFY(process.waitForStarted(10000));
            QVERIFY2(process.waitForReadyRead(10000), process.readAllStandardError().constData());
            QTest::qSleep(int(random.bounded(window)));
            process.kill();
            QVERIFY(process.waitForFinished(10000));
            restores += int(process.readAllStandardOutput().count("restored"));
            if (QFile::exists(dir.filePath(ReplacementJournal::kFileName)))
                ++finished;

            QString said;
            if (openFolder(dir.path(), &said) != 0) {
                ++leftLocked;
                qWarning("folder left locked after kill %d: %s", kill + 1, qPrintable(said));
            }
            const auto now = setUp();
            if (now != treeA && now != treeB) {
                ++mixed;
                for (const auto &[name, bytes] : now) {
                    const auto a = treeA.find(name);
                    const auto b = treeB.find(name);
                    qWarning("after kill %d: %s is %s", kill + 1, qPrintable(name),
                             a != treeA.end() && a->second == bytes       ? "A"
                                 : b != treeB.end() && b->second == bytes ? "B"
                                                                          : "neither");
                }
            }
            QDir(dir.filePath("Backups")).removeRecursively();
        }
        qInfo("restore kills: %d (seed %u, within %d ms), whole restores done: %d, restores finished at the "
              "next start: %d, mixed set-ups: %d, folders left locked: %d, %lld ms",
              kills, seed, window, restores, finished, mixed, leftLocked, elapsed.elapsed());
        QCOMPARE(mixed, 0);
        QCOMPARE(leftLocked, 0);
        // The kills fell during restores, not only before the first.
        QVERIFY(restores > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafeFiles)
#include "TestCrashSafeFiles.moc"
