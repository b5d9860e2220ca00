#include "ledger/Ledger.h"
#include "transfer/ClockStates.h"

#include "../support/TransferFixture.h"
#include "CliProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// tikvora-cli status and history, run as processes on a folder whose ledger
// the test writes through the ledger's own class.
class TestCliLedger : public QObject
{
    Q_OBJECT

private:
    using Row = TransferFixture::ListRow;
    const QDateTime m_start = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);

    // Row 1: the range 127.0.0.2-4 with profile 1; row 2: 127.0.0.9 with
    // profile 2 (unmarked). The ledger: .2 took profile 1 (and a test later
    // failed to reach it, which changes nothing), .3 took it and then failed,
    // .4 never sent, .9 took profile 1 although its row now says profile 2.
    bool makeFolder(const QString &folder) const
    {
        if (!TransferFixture::makeFolder(
                folder, 1,
                {{"1", "127.0.0.2-4", "hala", "Profil 1", ""}, {"", "127.0.0.9", "dvor", "Profil 2", ""}}))
            return false;
        const auto fingerprints = ClockStates::profileFingerprints(TransferFixture::texts(), folder);
        auto opened = Ledger::openForWriting(FolderFiles(folder).ledger());
        if (!opened)
            return false;
        Ledger &ledger = *opened->ledger;
        const auto send = ledger.beginRun(LedgerAttempt::Kind::Send, m_start);
        const auto probe = ledger.beginRun(LedgerAttempt::Kind::Probe, m_start.addDays(1));
        if (!send || !probe)
            return false;
        const auto attempt = [&](qint64 run, const char *address, LedgerAttempt::Result result, int minutes) {
            LedgerAttempt a;
            a.runId = run;
            a.kind = run == *probe ? LedgerAttempt::Kind::Probe : LedgerAttempt::Kind::Send;
            a.address = QLatin1String(address);
            a.rowAddress = a.address.startsWith("127.0.0.9") ? QStringLiteral("127.0.0.9")
                                                             : QStringLiteral("127.0.0.2-4");
            a.profileNumber = 1;
            a.profileName = QStringLiteral("Profil 1");
            a.fingerprint = a.kind == LedgerAttempt::Kind::Send ? fingerprints.at(0) : QByteArray();
            a.result = result;
            if (result == LedgerAttempt::Result::Failed) {
                a.failureKind = QStringLiteral("connect");
                a.failureText = QStringLiteral("no; answer");
            }
            a.at = m_start.addSecs(60LL * minutes);
            return a;
        };
        using R = LedgerAttempt::Result;
        return ledger
            .append({attempt(*send, "127.0.0.2", R::Delivered, 1),
                     attempt(*send, "127.0.0.3", R::Delivered, 2),
                     attempt(*send, "127.0.0.9", R::Delivered, 3), attempt(*send, "127.0.0.3", R::Failed, 4),
                     attempt(*probe, "127.0.0.2", R::Failed, 60 * 24 + 5)})
            .ok();
    }

    static QStringList lines(const QString &out)
    {
        QStringList lines = out.split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private slots:
    void statusAsCsv()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        const auto run = CliProcess::run({"status", "--dir", dir.path(), "--format", "csv"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(lines(run.out),
                 (QStringList {"address;row;state;profile;delivered_at;last_result",
                               "127.0.0.2;1;up-to-date;Profil 1;2026-03-02T08:01:00Z;delivered",
                               "127.0.0.3;1;failed;Profil 1;2026-03-02T08:02:00Z;failed",
                               "127.0.0.4;1;never-sent;Profil 1;;",
                               "127.0.0.9;2;out-of-date;Profil 2;2026-03-02T08:03:00Z;delivered"}));
        QVERIFY(run.err.isEmpty());
    }

    void statusExitAndChoice_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("every row") << QStringList {} << 1 << 5;
        QTest::newRow("marked rows") << QStringList {"--marked"} << 1 << 4;
        QTest::newRow("text") << QStringList {"--format", "text"} << 1 << 5;
        QTest::newRow("unknown format") << QStringList {"--format", "xml"} << 2 << 0;
        QTest::newRow("an argument") << QStringList {"extra"} << 2 << 0;
    }
    void statusExitAndChoice()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(int, lineCount);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        const auto run = CliProcess::run(QStringList {"status", "--dir", dir.path()} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(lines(run.out).size(), lineCount);
    }

    // Every address shown up to date: exit 0. JSON objects are named by the
    // CSV header.
    void statusAllUpToDateAsJson()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        QVERIFY(TextFile::write(dir.filePath("List.txt"),
                                {"", "IP adresa", "Popis - umiestnenie", "Profil", "Stav", "1", "127.0.0.2",
                                 "", "Profil 1", ""})
                    .ok());
        const auto run = CliProcess::run({"status", "--dir", dir.path(), "--format", "json"});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray array = QJsonDocument::fromJson(run.out.toUtf8()).array();
        QCOMPARE(array.size(), 1);
        const QJsonObject clock = array.first().toObject();
        QCOMPARE(clock.value("address").toString(), QStringLiteral("127.0.0.2"));
        QCOMPARE(clock.value("state").toString(), QStringLiteral("up-to-date"));
        QCOMPARE(clock.value("delivered_at").toString(), QStringLiteral("2026-03-02T08:01:00Z"));
    }

    // No ledger yet: every clock never sent, and reading makes none.
    void statusWithoutALedger()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::makeFolder(dir.path(), 1, {{"1", "127.0.0.2-3", "", "Profil 1", ""}}));
        const auto run = CliProcess::run({"status", "--dir", dir.path(), "--format", "csv"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(lines(run.out).mid(1),
                 (QStringList {"127.0.0.2;1;never-sent;Profil 1;;", "127.0.0.3;1;never-sent;Profil 1;;"}));
        QVERIFY(!QFileInfo::exists(FolderFiles(dir.path()).ledger()));
    }

    // A write under way (as a run's batch) holds neither command up; they
    // see what was committed before it.
    void answersDuringAWrite()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        {
            auto db = QSqlDatabase::addDatabase("QSQLITE", "writer");
            db.setDatabaseName(FolderFiles(dir.path()).ledger());
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec("BEGIN IMMEDIATE"));
            QVERIFY(query.exec("DELETE FROM attempts"));
            const auto status = CliProcess::run({"status", "--dir", dir.path(), "--format", "csv"}, 10000);
            QCOMPARE(status.exitCode, 1);
            QCOMPARE(lines(status.out).size(), 5);
            const auto history = CliProcess::run({"history", "--dir", dir.path(), "--format", "csv"}, 10000);
            QCOMPARE(history.exitCode, 0);
            QCOMPARE(lines(history.out).size(), 6);
            QVERIFY(query.exec("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase("writer");
    }

    void history_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected"); // time, kind, address, result of each line
        QTest::newRow("all, newest first") << QStringList {}
                                           << QStringList {"2026-03-03T08:05:00Z probe 127.0.0.2 failed",
                                                           "2026-03-02T08:04:00Z send 127.0.0.3 failed",
                                                           "2026-03-02T08:03:00Z send 127.0.0.9 delivered",
                                                           "2026-03-02T08:02:00Z send 127.0.0.3 delivered",
                                                           "2026-03-02T08:01:00Z send 127.0.0.2 delivered"};
        QTest::newRow("one address") << QStringList {"--address", "127.0.0.3"}
                                     << QStringList {"2026-03-02T08:04:00Z send 127.0.0.3 failed",
                                                     "2026-03-02T08:02:00Z send 127.0.0.3 delivered"};
        QTest::newRow("since a day") << QStringList {"--since", "2026-03-03"}
                                     << QStringList {"2026-03-03T08:05:00Z probe 127.0.0.2 failed"};
        QTest::newRow("an address never tried") << QStringList {"--address", "127.0.0.4"} << QStringList {};
    }
    void history()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        // Local midnight of --since: the test's times are in UTC.
        qputenv("TZ", "UTC");
        const auto run =
            CliProcess::run(QStringList {"history", "--dir", dir.path(), "--format", "csv"} + arguments);
        QCOMPARE(run.exitCode, 0);
        const QStringList found = lines(run.out);
        QCOMPARE(found.first(),
                 QStringLiteral("time;run;kind;address;row;description;profile_number;profile;fingerprint;"
                                "result;failure_kind;failure"));
        QStringList shown;
        for (const QString &line : found.mid(1)) {
            const QStringList fields = line.split(';');
            shown << fields.at(0) + ' ' + fields.at(2) + ' ' + fields.at(3) + ' ' + fields.at(9);
        }
        QCOMPARE(shown, expected);
    }

    // A field holding the separator is quoted, as the list export does; the
    // fingerprint is the SHA-256 of the bytes sent, in hex.
    void historyFields()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        const auto run =
            CliProcess::run({"history", "--dir", dir.path(), "--format", "csv", "--address", "127.0.0.3"});
        QCOMPARE(run.exitCode, 0);
        const QString failed = lines(run.out).at(1);
        QVERIFY2(failed.endsWith(";failed;connect;\"no; answer\""), qPrintable(failed));
        const QByteArray sha =
            QCryptographicHash::hash(TransferFixture::bytesOf(1), QCryptographicHash::Sha256);
        QVERIFY(failed.contains(";Profil 1;" + QString::fromLatin1(sha.toHex()) + ";"));
        QVERIFY(failed.contains(";127.0.0.2-4;;1;"));
    }

    void historyErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("ledger"); // the ledger's bytes; empty: none
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no ledger: no attempts") << QStringList {} << QByteArray() << 0;
        QTest::newRow("not a ledger") << QStringList {} << QByteArray(4096, 'x') << 2;
        QTest::newRow("bad day") << QStringList {"--since", "3.2.2026"} << QByteArray() << 2;
    }
    void historyErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, ledger);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        if (!ledger.isEmpty()) {
            QFile file(FolderFiles(dir.path()).ledger());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ledger);
        }
        const auto run = CliProcess::run(QStringList {"history", "--dir", dir.path()} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode != 0)
            QVERIFY(!run.err.isEmpty());
        // Reading never moves a ledger aside: that is a writer's step.
        QCOMPARE(QFileInfo::exists(FolderFiles(dir.path()).ledger()), !ledger.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliLedger)
#include "TestCliLedger.moc"
