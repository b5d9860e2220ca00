#include "WriterRounds.h"

#include "platform/FolderLock.h"
#include "transfer/ProgramFolder.h"
#include "transfer/TransferLog.h"

#include "TestFiles.h"
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using TestFiles::readBytes;
using TestFiles::writeBytes;

// A writer that saves the device list, a profile, the settings file and a
// large log over and over is killed (SIGKILL) at random moments. After every
// kill each file holds, whole, either what it held before the writer started
// or a round the writer wrote; never an empty or cut file. The temporary
// files of cut-short writes never pile up: the next start removes them.
//
// TIKVORA_KILL_COUNT sets the number of kills (40 by default, a few seconds;
// run with 200 or more for the full form), TIKVORA_KILL_SEED the random
// moments.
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

    static QString writer() { return QStringLiteral(FILE_WRITER); }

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

    QTemporaryDir m_scratch;
    std::map<FileKind, std::map<int, QByteArray>> m_expected;

private slots:
    void killedWriterLeavesEveryFileWhole()
    {
        const int kills = envNumber("TIKVORA_KILL_COUNT", 40);
        const auto seed = static_cast<quint32>(
            envNumber("TIKVORA_KILL_SEED", int(QRandomGenerator::global()->bounded(1 << 30))));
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
};

QTEST_GUILESS_MAIN(TestCrashSafeFiles)
#include "TestCrashSafeFiles.moc"
