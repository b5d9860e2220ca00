/*
 * Each test builds a temporary folder with a list, profiles and usually a small ledger, runs
 * `tikvora-cli status` or `history` on it as a separate process, and compares the exit code and
 * output with fixed expectations. Most tests share one folder and ledger, so its five attempts and
 * four clocks explain nearly every number expected further down, and a change there moves them
 * all. A few tests go past the command and open the ledger in this process, to look at query plans
 * and at what a reader sees while something else writes. Output in the Prometheus format goes
 * through an external Python parser before it is compared.
 */
#include "ledger/Ledger.h"
#include "transfer/ClockStates.h"

#include "CliProcess.h"
#include "support/TransferFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// tikvora-cli status and history, run as processes on a folder whose ledger
// the test writes through the ledger's own class.
class TestCliLedger : public QObject
{
    Q_OBJECT

private:
    using Row = TransferFixture::ListRow;
    // In UTC, so that the times expected as text do not depend on the machine's zone: an attempt
    // one minute after this start is shown as 2026-03-02T08:01:00Z.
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
        // One fingerprint per profile, counted from 0: at(0) below is profile 1's.
        const auto fingerprints = ClockStates::profileFingerprints(TransferFixture::texts(), folder);
        auto opened = Ledger::openForWriting(FolderFiles(folder).ledger());
        if (!opened)
            return false;
        Ledger &ledger = *opened->ledger;
        // The order of the two beginRun calls matters: the send run gets number 1 and the probe
        // run number 2, which jsonTypes() checks. The probe, a day later, is also the last run
        // that the metrics report.
        const auto send = ledger.beginRun(LedgerAttempt::Kind::Send, m_start);
        const auto probe = ledger.beginRun(LedgerAttempt::Kind::Probe, m_start.addDays(1));
        if (!send || !probe)
            return false;
        // `minutes` counts from m_start for both runs, not from the start of the run itself. The
        // probe's 60 * 24 + 5 is thus one day and five minutes: 2026-03-03T08:05:00Z.
        const auto attempt = [&](qint64 run, const char *address, LedgerAttempt::Result result, int minutes) {
            LedgerAttempt a;
            a.runId = run;
            a.kind = run == *probe ? LedgerAttempt::Kind::Probe : LedgerAttempt::Kind::Send;
            a.address = QLatin1String(address);
            a.rowAddress = a.address.startsWith("127.0.0.9") ? QStringLiteral("127.0.0.9")
                                                             : QStringLiteral("127.0.0.2-4");
            a.profileNumber = 1;
            a.profileName = QStringLiteral("Profil 1");
            // A probe sends no profile, so it has no fingerprint; JSON then shows null for it.
            a.fingerprint = a.kind == LedgerAttempt::Kind::Send ? fingerprints.at(0) : QByteArray();
            a.result = result;
            if (result == LedgerAttempt::Result::Failed) {
                // The text holds a semicolon on purpose: it is the CSV separator, so
                // historyFields() can see the field quoted.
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

    // The samples of a Prometheus text as the Prometheus project's own
    // parser reads them: "name{label=value,...} value", one a line.
    static QStringList parsedMetrics(const QByteArray &text)
    {
        // Start-up and parser failures come back as a one-line list instead of samples, so the
        // caller's comparison fails and shows the reason.
        QProcess python;
        // Debian's Python, which the parser package is for.
        python.start("/usr/bin/python3",
                     {"-c",
                      "import sys\n"
                      "from prometheus_client.parser import text_string_to_metric_families\n"
                      "for family in text_string_to_metric_families(sys.stdin.read()):\n"
                      "    for s in family.samples:\n"
                      "        labels = ','.join(k + '=' + v for k, v in sorted(s.labels.items()))\n"
                      "        print(family.type, s.name + '{' + labels + '}', repr(s.value))\n"});
        if (!python.waitForStarted())
            return {"python3 did not start"};
        python.write(text);
        // The script reads its standard input to the end; without closing the channel it would
        // wait for more, and waitForFinished() would run into its time limit.
        python.closeWriteChannel();
        if (!python.waitForFinished() || python.exitCode() != 0)
            return {"the parser failed: " + QString::fromUtf8(python.readAllStandardError())};
        return lines(QString::fromUtf8(python.readAllStandardOutput()));
    }

    // A description as an operator's list may hold it: terminal commands,
    // a NUL, a quote and the separator.
    static bool addHostileAttempt(const QString &folder)
    {
        auto opened = Ledger::openForWriting(FolderFiles(folder).ledger());
        if (!opened)
            return false;
        const auto run =
            opened->ledger->beginRun(LedgerAttempt::Kind::Probe, QDateTime::currentDateTimeUtc());
        if (!run)
            return false;
        LedgerAttempt a;
        a.runId = *run;
        a.kind = LedgerAttempt::Kind::Probe;
        a.address = QStringLiteral("127.0.0.7");
        a.rowAddress = a.address;
        // The NUL is added as a QChar because fromUtf8() on a C string stops at the first NUL;
        // written inside the literal it would cut off the rest.
        a.description = QString::fromUtf8("\x1b]0;TITLE\x07\x1b[2J\"q\";") + QChar(0) + QStringLiteral("end");
        a.at = QDateTime::currentDateTimeUtc();
        return opened->ledger->append({a}).ok();
    }

    // CSV rows end with CR LF, the other formats' lines with LF.
    static QStringList lines(const QString &out)
    {
        // Only the one empty piece after the final line end is dropped; empty lines in between
        // stay and count. Empty output gives an empty list, so a command that printed nothing has
        // 0 lines, not 1.
        QStringList lines = QString(out).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n');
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
        // Exit 1 says that at least one shown clock is not up to date; the command itself worked,
        // and so the error output stays empty.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(lines(run.out),
                 (QStringList {"address;row;state;profile;delivered_at;last_result;expected;reason",
                               "127.0.0.2;1;up-to-date;Profil 1;2026-03-02T08:01:00Z;delivered;Profil 1;",
                               "127.0.0.3;1;failed;Profil 1;2026-03-02T08:02:00Z;failed;Profil 1;",
                               "127.0.0.4;1;never-sent;Profil 1;;;Profil 1;",
                               "127.0.0.9;2;out-of-date;Profil 2;2026-03-02T08:03:00Z;delivered;Profil 2;"}));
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
        // mid(1) skips the header. The fields between the profile and the expected profile are
        // empty: there is neither a delivery nor a last result.
        QCOMPARE(lines(run.out).mid(1),
                 (QStringList {"127.0.0.2;1;never-sent;Profil 1;;;Profil 1;",
                               "127.0.0.3;1;never-sent;Profil 1;;;Profil 1;"}));
        // The path must still be free after the command: opening an SQLite database for writing
        // would have created the file.
        QVERIFY(!QFileInfo::exists(FolderFiles(dir.path()).ledger()));
    }

    // A write under way (as a run's batch) holds neither command up; they
    // see what was committed before it.
    void answersDuringAWrite()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        {
            // The inner block ends the life of `query` and `db` before removeDatabase(), which
            // needs that no object uses the connection any more.
            auto db = QSqlDatabase::addDatabase("QSQLITE", "writer");
            db.setDatabaseName(FolderFiles(dir.path()).ledger());
            QVERIFY(db.open());
            QSqlQuery query(db);
            // IMMEDIATE takes SQLite's write lock at once instead of at the first change, so the
            // lock is surely held while the two commands run.
            QVERIFY(query.exec("BEGIN IMMEDIATE"));
            QVERIFY(query.exec("DELETE FROM attempts"));
            const auto status = CliProcess::run({"status", "--dir", dir.path(), "--format", "csv"}, 10000);
            QCOMPARE(status.exitCode, 1);
            // The uncommitted DELETE must not show: status still has its header and four clocks,
            // history its header and five attempts.
            QCOMPARE(lines(status.out).size(), 5);
            const auto history = CliProcess::run({"history", "--dir", dir.path(), "--format", "csv"}, 10000);
            QCOMPARE(history.exitCode, 0);
            QCOMPARE(lines(history.out).size(), 6);
            // Puts the deleted attempts back; the DELETE is never committed.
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
        // The day begins at midnight, 2026-03-03T00:00:00Z here: the four sends of 2 March fall
        // before it, the probe at 08:05 on 3 March after it.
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
        // Exit 0 in every row of the table: failed attempts in the output, or no attempts at all,
        // are no error for history, unlike status with its exit 1.
        QCOMPARE(run.exitCode, 0);
        const QStringList found = lines(run.out);
        // The header is there even when no attempt matches, as for 127.0.0.4.
        QCOMPARE(found.first(),
                 QStringLiteral("time;run;kind;address;row_address;description;profile_number;profile;"
                                "fingerprint;result;failure_kind;failure"));
        QStringList shown;
        for (const QString &line : found.mid(1)) {
            // A plain split ignores quoting and also cuts `"no; answer"` in two. That does no harm
            // here, because the failure text is the last column and the fields read, 0, 2, 3 and
            // 9, all stand before it.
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
        // A failed send carries a fingerprint too: makeFolder() stores it for each send, whatever
        // the result.
        const QByteArray sha =
            QCryptographicHash::hash(TransferFixture::bytesOf(1), QCryptographicHash::Sha256);
        QVERIFY(failed.contains(";Profil 1;" + QString::fromLatin1(sha.toHex()) + ";"));
        // The two semicolons in a row enclose the empty description, between the row's address
        // cell and the profile number 1.
        QVERIFY(failed.contains(";127.0.0.2-4;;1;"));
    }

    // Each filter reads by an index that also gives the order: nothing is
    // sorted, and a filtered query scans no more than it returns.
    void historyQueryPlans_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("since");
        QTest::addColumn<QString>("expected");
        // The expected texts are SQLite's own query plan wording with the index names in it, so
        // renaming an index or a table alias in the query breaks this test. Without a filter the
        // table is read straight through in its own order.
        QTest::newRow("all") << QString() << false << "SCAN a";
        QTest::newRow("one address") << "127.0.0.3" << false
                                     << "SEARCH a USING INDEX attempts_by_address (address=?)";
        QTest::newRow("since a day") << QString() << true << "SEARCH a USING INDEX attempts_by_time (at>?)";
        // With both filters given, the address picks the index and the time index is not used.
        QTest::newRow("an address since a day")
            << "127.0.0.3" << true << "SEARCH a USING INDEX attempts_by_address (address=?)";
    }
    void historyQueryPlans()
    {
        QFETCH(QString, address);
        QFETCH(bool, since);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        const auto ledger = Ledger::openForReading(FolderFiles(dir.path()).ledger());
        // Two checks: the opening gave no error, and the pointer it holds is not null.
        QVERIFY(ledger && *ledger);
        // An empty address and an invalid QDateTime stand for a filter that is not set.
        const auto plan = (*ledger)->attemptsPlan(address, since ? m_start : QDateTime());
        QVERIFY(plan);
        const QString steps = plan->join(" / ");
        QVERIFY2(plan->first() == expected, qPrintable(steps));
        // SQLite names a TEMP B-TREE in the plan when it has to sort the rows itself; without one,
        // the order comes from the table or index being read.
        QVERIFY2(!steps.contains("TEMP B-TREE"), qPrintable(steps));
        // The joined table is reached by its integer primary key, one direct lookup for each
        // attempt instead of a scan.
        QVERIFY2(steps.contains("SEARCH r USING INTEGER PRIMARY KEY"), qPrintable(steps));
    }

    // The text format reads the attempts twice (the columns' widths, then
    // the lines): both passes see the ledger as it was at the first, though
    // a run commits attempts in between.
    void twoPassesSeeOneLedger()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        const auto reader = Ledger::openForReading(FolderFiles(dir.path()).ledger());
        QVERIFY(reader && *reader);
        QList<int> counts;
        // Both passes run inside one readAtOnce() call, which is what ties them to the same view
        // of the ledger. An error returned from the callback ends it and comes out in `read`.
        const auto read = (*reader)->readAtOnce([&]() -> Result<void> {
            for (int pass = 0; pass < 2; ++pass) {
                int count = 0;
                // The callback counts and goes on in one expression: ++count > 0 is true for every
                // attempt, so no attempt ends the pass early.
                if (auto each =
                        (*reader)->forEachAttempt({}, {}, [&](const LedgerAttempt &) { return ++count > 0; });
                    !each)
                    return each;
                counts << count;
                // The write comes after the first pass, once the reader has fixed its view, and
                // through a second connection that commits while the reader is still inside
                // readAtOnce().
                if (pass == 0 && !addHostileAttempt(dir.path()))
                    return Error {QStringLiteral("the run's write failed")};
            }
            return {};
        });
        QVERIFY(read);
        QCOMPARE(counts, (QList<int> {5, 5}));
        // Outside readAtOnce() the same reader sees the new attempt: five from makeFolder() and
        // the one added, so 6. This also proves that the write in between really took place.
        const auto after = (*reader)->attempts();
        QVERIFY(after);
        QCOMPARE(after->size(), 6);
    }

    // Text and CSV show control characters as "<1B>", so that nothing in a
    // description reaches the terminal as a command and a line stays one
    // line; JSON carries the text itself, escaped as JSON escapes.
    void historyControlCharacters_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("text") << "text";
        QTest::newRow("csv") << "csv";
        QTest::newRow("json") << "json";
    }
    void historyControlCharacters()
    {
        QFETCH(QString, format);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        QVERIFY(addHostileAttempt(dir.path()));
        const auto run =
            CliProcess::run({"history", "--dir", dir.path(), "--format", format, "--address", "127.0.0.7"});
        QCOMPARE(run.exitCode, 0);
        // Line ends only (CR LF in CSV), no other control character.
        for (const QChar c : run.out)
            QVERIFY2(c == '\n' || (c == '\r' && format == "csv") || c.category() != QChar::Other_Control,
                     qPrintable(run.out));
        if (format == "json") {
            // Parsing the JSON undoes its escapes, so the description must come back exactly as
            // stored, with ESC, BEL and NUL in place.
            const QJsonArray array = QJsonDocument::fromJson(run.out.toUtf8()).array();
            QCOMPARE(array.size(), 1);
            QCOMPARE(array.first().toObject().value("description").toString(),
                     QString::fromUtf8("\x1b]0;TITLE\x07\x1b[2J\"q\";") + QChar(0) + QStringLiteral("end"));
            return;
        }
        // The header and one attempt; a control character that broke the line would make more.
        QCOMPARE(lines(run.out).size(), 2);
        // The part up to the first quote is the same in text and CSV. After it they differ: CSV
        // puts the whole field in quotes and doubles those inside, so `"q";` becomes `""q"";`,
        // while text leaves the quotes as they are.
        const QString shown = "<1B>]0;TITLE<07><1B>[2J";
        if (format == "csv")
            QVERIFY2(lines(run.out).at(1).contains(";\"" + shown + "\"\"q\"\";<00>end\";"),
                     qPrintable(run.out));
        else
            QVERIFY2(lines(run.out).at(1).contains(shown + "\"q\";<00>end"), qPrintable(run.out));
    }

    // JSON carries numbers as numbers and a missing value as null, in both
    // commands; "row" is the row's number in status, "row_address" the
    // row's address cell in history.
    void jsonTypes()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        const auto history = CliProcess::run({"history", "--dir", dir.path(), "--format", "json"});
        QCOMPARE(history.exitCode, 0);
        const QJsonArray attempts = QJsonDocument::fromJson(history.out.toUtf8()).array();
        QCOMPARE(attempts.size(), 5);
        // Newest first: index 0 is the probe of run 2, index 4 the first send of run 1, to
        // 127.0.0.2.
        const QJsonObject probe = attempts.at(0).toObject();
        const QJsonObject delivered = attempts.at(4).toObject();
        // Tested apart from the value because toInt() gives 0 for a string such as "2": the type
        // check makes clear whether the kind or the number is wrong.
        QVERIFY(probe.value("run").isDouble());
        QCOMPARE(probe.value("run").toInt(), 2);
        QCOMPARE(delivered.value("run").toInt(), 1);
        QCOMPARE(delivered.value("profile_number").toInt(), 1);
        QVERIFY(probe.value("fingerprint").isNull());
        QCOMPARE(probe.value("failure_kind").toString(), QStringLiteral("connect"));
        QVERIFY(delivered.value("failure_kind").isNull());
        QVERIFY(delivered.value("failure").isNull());
        QCOMPARE(delivered.value("row_address").toString(), QStringLiteral("127.0.0.2-4"));
        QCOMPARE(delivered.value("description").toString(), QString(""));
        QVERIFY(!delivered.contains("row"));

        const auto status = CliProcess::run({"status", "--dir", dir.path(), "--format", "json"});
        QCOMPARE(status.exitCode, 1);
        const QJsonArray clocks = QJsonDocument::fromJson(status.out.toUtf8()).array();
        QCOMPARE(clocks.size(), 4);
        QVERIFY(clocks.at(3).toObject().value("row").isDouble());
        QCOMPARE(clocks.at(3).toObject().value("row").toInt(), 2);
        const QJsonObject neverSent = clocks.at(2).toObject();
        QCOMPARE(neverSent.value("state").toString(), QStringLiteral("never-sent"));
        QVERIFY(neverSent.value("delivered_at").isNull());
        QVERIFY(neverSent.value("last_result").isNull());
    }

    // The metrics as Prometheus' own parser reads them: a count for every
    // state, zeros included, and the last run, here a connection test.
    void prometheus()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        const auto run = CliProcess::run({"status", "--dir", dir.path(), "--format", "prometheus"});
        // This format exits with 0 although three clocks are not up to date: the states are in the
        // samples, not in the exit code.
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        const QDateTime probeStart = m_start.addDays(1);
        // The end is the time of the run's last attempt, 08:05, five minutes after its start at
        // 08:00.
        const QDateTime probeEnd = probeStart.addSecs(5 * 60);
        // The order of the samples is compared too. Python's repr() writes the values as floats,
        // hence the `.0` after each number: the start appears as 1772524800.0 and the end as
        // 1772525100.0.
        QCOMPARE(parsedMetrics(run.out.toUtf8()),
                 (QStringList {"gauge tikvora_clocks{state=up-to-date} 1.0",
                               "gauge tikvora_clocks{state=out-of-date} 1.0",
                               "gauge tikvora_clocks{state=failed} 1.0",
                               "gauge tikvora_clocks{state=not-tried} 0.0",
                               "gauge tikvora_clocks{state=never-sent} 1.0",
                               QString("gauge tikvora_last_run_start_timestamp_seconds{kind=probe} %1.0")
                                   .arg(probeStart.toSecsSinceEpoch()),
                               QString("gauge tikvora_last_run_end_timestamp_seconds{kind=probe} %1.0")
                                   .arg(probeEnd.toSecsSinceEpoch()),
                               "gauge tikvora_last_run_attempts{kind=probe} 1.0",
                               "gauge tikvora_last_run_failures{kind=probe} 1.0",
                               "gauge tikvora_last_run_not_tried{kind=probe} 0.0"}));
    }

    // No ledger yet: every state counted, no last run.
    void prometheusWithoutALedger()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::makeFolder(dir.path(), 1, {{"1", "127.0.0.2-3", "", "Profil 1", ""}}));
        const auto run = CliProcess::run({"status", "--dir", dir.path(), "--format", "prometheus"});
        QCOMPARE(run.exitCode, 0);
        const QStringList samples = parsedMetrics(run.out.toUtf8());
        QCOMPARE(samples.size(), 5);
        QVERIFY2(samples.contains("gauge tikvora_clocks{state=never-sent} 2.0"),
                 qPrintable(samples.join('\n')));
    }

    // One line with performance data; the exit status as a monitoring
    // plugin's. Of the four clocks three are not up to date.
    void nagios_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("start");
        // A threshold must be exceeded, not just reached. With 3 clocks not up to date, --warning
        // 3 is still OK and --critical 2 is CRITICAL, but --critical 3 is not, and the default
        // warning, which any such clock exceeds, applies.
        QTest::newRow("any clock not up to date warns") << QStringList {} << 1 << "TIKVORA WARNING - 3 of 4";
        QTest::newRow("under the warning") << QStringList {"--warning", "3"} << 0 << "TIKVORA OK - 3 of 4";
        QTest::newRow("above the critical")
            << QStringList {"--warning", "1", "--critical", "2"} << 2 << "TIKVORA CRITICAL - 3 of 4";
        QTest::newRow("at the critical")
            << QStringList {"--critical", "3"} << 1 << "TIKVORA WARNING - 3 of 4";
        // The marked row covers .2, .3 and .4, of which .3 and .4 are not up to date: 2 of 3,
        // above the warning of 1.
        QTest::newRow("marked rows") << QStringList {"--marked", "--warning", "1"} << 1
                                     << "TIKVORA WARNING - 2 of 3";
        QTest::newRow("a threshold that is no number")
            << QStringList {"--warning", "x"} << 3 << "TIKVORA UNKNOWN - --warning must be";
        // --list-gone and --folder-gone are signs for the test function only; it takes them out of
        // the arguments before the command runs.
        QTest::newRow("a missing list") << QStringList {"--list-gone"} << 3 << "TIKVORA UNKNOWN - ";
        QTest::newRow("a missing folder") << QStringList {"--folder-gone"} << 3 << "TIKVORA UNKNOWN - ";
        // A command line the parser refuses is the plugin's UNKNOWN too,
        // never a 2 that monitoring would read as CRITICAL.
        QTest::newRow("an unknown option")
            << QStringList {"--warnig", "1"} << 3 << "TIKVORA UNKNOWN - unexpected argument --warnig";
        QTest::newRow("a threshold without its value")
            << QStringList {"--critical"} << 3 << "TIKVORA UNKNOWN - --critical needs a value";
    }
    void nagios()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, start);
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        // removeAll() both tells whether the sign was there and removes it, so the command never
        // sees it.
        if (arguments.removeAll("--list-gone") > 0)
            QVERIFY(QFile::remove(dir.filePath("List.txt")));
        const QString folder = arguments.removeAll("--folder-gone") > 0 ? dir.filePath("gone") : dir.path();
        const auto run =
            CliProcess::run(QStringList {"status", "--dir", folder, "--format", "nagios"} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(lines(run.out).size(), 1);
        QVERIFY2(run.out.startsWith(start), qPrintable(run.out));
        // An UNKNOWN line gives a reason instead of counts, so there is no performance data to
        // compare.
        if (exitCode == 3)
            return;
        // Everything after the first " | " is performance data; the part before it is the text
        // that `start` checks.
        const QString performance = run.out.section(" | ", 1).trimmed();
        // Each item reads value;warning;critical;minimum;maximum, so `1;;;0;4` is one clock of
        // four with no thresholds. The comparison stops after `not_up_to_date=3;` because the
        // thresholds that follow differ from row to row. With --marked there are three clocks, so
        // these numbers do not apply.
        QVERIFY2(
            performance.startsWith("up_to_date=1;;;0;4 out_of_date=1;;;0;4 failed=1;;;0;4 not_tried=0;;;0;4 "
                                   "never_sent=1;;;0;4 not_up_to_date=3;") ||
                arguments.contains("--marked"),
            qPrintable(performance));
    }

    // The thresholds are the check's alone.
    void thresholdsWithoutNagios()
    {
        QTemporaryDir dir;
        QVERIFY(makeFolder(dir.path()));
        const auto run = CliProcess::run({"status", "--dir", dir.path(), "--warning", "1"});
        // Exit 2 as for other command line errors of status outside the nagios format, where the
        // same kind of error is 3.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("--warning goes with --format nagios"));
    }

    void historyErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("ledger"); // the ledger's bytes; empty: none
        QTest::addColumn<int>("exitCode");
        // A folder without a ledger is no error for history, while a file that is no SQLite
        // database and a day not written as year-month-day both give 2.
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
            // The file object ends with this block, which closes it and writes out its buffer
            // before the command reads the file.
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

// Runs the private slots with a QCoreApplication, so no display is needed. The .moc file is
// included after it because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestCliLedger)
#include "TestCliLedger.moc"
