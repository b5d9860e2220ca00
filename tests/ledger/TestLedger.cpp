/*
 * Runs a Ledger against real SQLite files in temporary folders and checks what it promises about
 * attempts, clocks, upgrades, damage, locks, purges and lack of room. The helpers at the top build
 * attempts at fixed times, open a ledger and read its file over a second connection. Most tests
 * write through a Ledger, then compare its own answers with the files left in the folder or with
 * raw SQL rows. Several close the ledger first by ending an inner scope, because what matters
 * there is the state that the next open finds.
 */
#include "ledger/Ledger.h"
#include "platform/Wording.h"
#include "texts/TextEntry.h"

#include "support/EarlierLedger.h"
#include "support/LedgerStranger.h"
#include "support/ReadOnlyPath.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// A fixed moment in local time from which the tests count: minute 3 is 08:03 on the same day, and
// minute 60 * 24 * 10 is ten days later.
const QDateTime kStart(QDate(2026, 3, 2), QTime(8, 0));

LedgerAttempt attempt(qint64 run, const QString &address, LedgerAttempt::Result result, int minute,
                      const QByteArray &fingerprint = QByteArray(32, 'a'),
                      LedgerAttempt::Kind kind = LedgerAttempt::Kind::Send)
{
    LedgerAttempt a;
    a.runId = run;
    a.kind = kind;
    a.address = address;
    a.rowAddress = address;
    a.description = QStringLiteral("Hala");
    a.profileNumber = 1;
    a.profileName = QStringLiteral("Profil 1");
    // A probe carries no fingerprint, whatever the caller passes, so a test can check that none
    // comes back for it.
    a.fingerprint = kind == LedgerAttempt::Kind::Send ? fingerprint : QByteArray();
    a.result = result;
    // Everything but a delivery gets a failure kind and text, so an attempt with NotTried carries
    // them as well as one with Failed.
    if (result != LedgerAttempt::Result::Delivered) {
        a.failureKind = QLatin1String(LedgerAttempt::kFailureConnect);
        a.failureText = QStringLiteral("no answer");
    }
    // The 60LL makes the product 64 bits wide before it is added as seconds; minute 4 becomes 240
    // seconds after kStart.
    a.at = kStart.addSecs(60LL * minute);
    return a;
}

// Opens a ledger for writing, failing the test when none can be had.
std::unique_ptr<Ledger> writable(const QString &path)
{
    // QVERIFY leaves only the function it stands in, so this helper prints the error and answers
    // null, and the calling test has to check the pointer before using it.
    auto opened = Ledger::openForWriting(path);
    if (!opened)
        qWarning() << opened.error().message;
    // Only the ledger is handed on. The other results of the open, movedTo, movedBecause and
    // waiting, are dropped here, so tests that look at them call openForWriting themselves.
    return opened ? std::move(opened->ledger) : nullptr;
}

// The rows of a query in a database read by another program, one line a
// row, the columns joined by '|'.
QStringList rowsOf(const QString &path, const QString &sql)
{
    // A connection apart from the Ledger's sees only what has been committed, so a match here
    // proves the state of the file and not just the view of the open Ledger.
    LedgerStranger reader(path, QStringLiteral("reader"));
    return reader.rows(sql);
}

} // namespace

// Qt Test runs the private slots one after another, and a slot ending in _data supplies the rows
// for the slot of the same name. Each test makes its own QTemporaryDir, so none depends on what
// another left behind or on their order.
class TestLedger : public QObject
{
    Q_OBJECT

private slots:
    void attemptsAndClocks()
    {
        QTemporaryDir dir;
        const auto ledger = writable(FolderFiles(dir.path()).ledger());
        QVERIFY(ledger);
        const auto run = ledger->beginRun(LedgerAttempt::Kind::Send, kStart);
        QVERIFY(run);
        const auto probe = ledger->beginRun(LedgerAttempt::Kind::Probe, kStart);
        QVERIFY(probe);
        // Differs from the fingerprint of 'a' bytes that attempt() fills in by default, so the
        // later failure's fingerprint cannot be mistaken for the delivered one.
        const QByteArray old(32, 'o');
        QVERIFY(ledger
                    ->append({attempt(*run, "10.0.0.1", LedgerAttempt::Result::Delivered, 1, old),
                              attempt(*run, "10.0.0.2", LedgerAttempt::Result::Delivered, 2, old)})
                    .ok());
        // A later failure keeps the delivery known; a probe changes nothing.
        QVERIFY(ledger
                    ->append({attempt(*run, "10.0.0.1", LedgerAttempt::Result::Failed, 3),
                              attempt(*probe, "10.0.0.2", LedgerAttempt::Result::Failed, 4, {},
                                      LedgerAttempt::Kind::Probe),
                              attempt(*run, "10.0.0.3", LedgerAttempt::Result::NotTried, 5)})
                    .ok());

        const auto clocks = ledger->clocks();
        QVERIFY(clocks);
        // The clock that was not tried counts too: it is known, but wasDelivered() is false for
        // it.
        QCOMPARE(clocks->size(), 3);
        const LedgerClock first = clocks->value("10.0.0.1");
        QCOMPARE(first.lastResult, LedgerAttempt::Result::Failed);
        // 180 seconds is the failure at minute 3, while deliveredAt below stays at the delivery of
        // minute 1. The last result and the last delivery are kept side by side.
        QCOMPARE(first.lastAt, kStart.addSecs(180));
        QCOMPARE(first.deliveredFingerprint, old);
        QCOMPARE(first.deliveredAt, kStart.addSecs(60));
        QCOMPARE(first.deliveredProfileName, QStringLiteral("Profil 1"));
        // The failed probe at minute 4 is later than the delivery at minute 2, yet the clock still
        // reads Delivered.
        QCOMPARE(clocks->value("10.0.0.2").lastResult, LedgerAttempt::Result::Delivered);
        QVERIFY(!clocks->value("10.0.0.3").wasDelivered());

        const auto all = ledger->attempts();
        QVERIFY(all);
        QCOMPARE(all->size(), 5);
        QCOMPARE(all->first().address, QStringLiteral("10.0.0.3")); // newest first
        QCOMPARE(all->first().result, LedgerAttempt::Result::NotTried);
        // The start time belongs to the run, not to the attempt, so every attempt read back has to
        // be joined with the run it names.
        QCOMPARE(all->first().runStarted, kStart);
        QCOMPARE(all->at(1).kind, LedgerAttempt::Kind::Probe);
        QVERIFY(all->at(1).fingerprint.isEmpty());
        const auto one = ledger->attempts("10.0.0.1");
        QVERIFY(one);
        QCOMPARE(one->size(), 2);
        QCOMPARE(one->first().failureText, QStringLiteral("no answer"));
        QCOMPARE(one->last().fingerprint, old);
        // The lower bound is inclusive: 240 seconds is exactly minute 4, so the probe at minute 4
        // and the attempt at minute 5 are both returned.
        const auto since = ledger->attempts({}, kStart.addSecs(240));
        QVERIFY(since);
        QCOMPARE(since->size(), 2);
    }

    // A batch is all or nothing: one attempt that cannot be written takes
    // the batch back.
    void batchIsOneTransaction()
    {
        QTemporaryDir dir;
        const auto ledger = writable(FolderFiles(dir.path()).ledger());
        QVERIFY(ledger);
        LedgerAttempt broken = attempt(1, "10.0.0.2", LedgerAttempt::Result::Delivered, 2);
        // A null QString is refused by the column's constraint, which makes the failure happen in
        // the database, during the batch.
        broken.address = QString(); // NOT NULL
        // The good attempt stands before the broken one. If each were committed by itself, the
        // first would be left behind and the two counts of 0 below would fail.
        QVERIFY(!ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1), broken}).ok());
        QCOMPARE(ledger->attempts()->size(), 0);
        QCOMPARE(ledger->clocks()->size(), 0);
        // The same good attempt now goes through on the same ledger, so the failed batch has left
        // no transaction open.
        QVERIFY(ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        QCOMPARE(ledger->attempts()->size(), 1);
    }

    // Closes a ledger and opens it again at the same path: the attempt is still there, the file
    // was not taken for a broken one, and it passes the integrity check.
    void reopenedKeepsEverything()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        {
            // The ledger is destroyed at the end of this scope, so the open that follows meets a
            // closed file.
            const auto ledger = writable(path);
            QVERIFY(ledger);
            QVERIFY(ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        }
        const auto again = Ledger::openForWriting(path);
        QVERIFY(again);
        QVERIFY(again->movedTo.isEmpty());
        QCOMPARE(again->ledger->attempts()->size(), 1);
        QVERIFY(Ledger::checkIntegrity(path).ok());
    }

    // Each row gives a function that spoils the closed ledger file and a piece of text that the
    // reason for moving it must contain.
    void brokenMovedAside_data()
    {
        QTest::addColumn<std::function<bool(const QString &)>>("spoil");
        QTest::addColumn<QString>("reason");
        // Every lambda has a type of its own, while Qt Test checks that a value has exactly the
        // type of its column. Each lambda is therefore wrapped in the std::function named there.
        QTest::newRow("not a database") << std::function<bool(const QString &)>([](const QString &path) {
            return TestFiles::writeBytes(path, QByteArray(8192, 'x'));
        }) << "not a database";
        // Keeps the first half of the bytes, so the file still begins like a database and the
        // damage shows only further in.
        QTest::newRow("cut short") << std::function<bool(const QString &)>([](const QString &path) {
            const QByteArray bytes = TestFiles::readBytes(path);
            return TestFiles::writeBytes(path, bytes.left(bytes.size() / 2));
        }) << "";
        // A sound SQLite file with a table of the ledger's name but other columns: the file can be
        // read, yet it is not a ledger.
        QTest::newRow("foreign tables") << std::function<bool(const QString &)>([](const QString &path) {
            QFile::remove(path);
            LedgerStranger other(path);
            return other.exec("CREATE TABLE attempts (what TEXT)");
        }) << "";
        // The row holds as long as 99 is above Ledger::schemaVersion(). Only the number is
        // changed; the tables and the attempts stay as they were.
        QTest::newRow("newer layout") << std::function<bool(const QString &)>([](const QString &path) {
            LedgerStranger other(path);
            return other.exec("PRAGMA user_version = 99");
        }) << Wording::format(LedgerNewerLayout, {QStringLiteral("99")});
    }

    // Fills a ledger, closes it, spoils the file and opens it again. The open must succeed with an
    // empty ledger at the old path, and the spoiled file must still exist under the name in
    // movedTo.
    void brokenMovedAside()
    {
        QFETCH(std::function<bool(const QString &)>, spoil);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        {
            const auto ledger = writable(path);
            QVERIFY(ledger);
            for (int i = 0; i < 200; ++i)
                QVERIFY(ledger
                            ->append({attempt(1, QStringLiteral("10.0.%1.1").arg(i),
                                              LedgerAttempt::Result::Delivered, i)})
                            .ok());
        }
        QVERIFY(spoil(path));

        const auto opened = Ledger::openForWriting(path);
        QVERIFY2(opened, opened ? "" : qPrintable(opened.error().message));
        // Only the beginning of the new name is compared, so what follows the suffix may differ
        // from one move to the next.
        QVERIFY(opened->movedTo.startsWith(path + QLatin1String(Ledger::kBrokenSuffix)));
        QVERIFY(QFileInfo::exists(opened->movedTo));
        QVERIFY(!opened->movedBecause.isEmpty());
        QVERIFY2(opened->movedBecause.contains(reason), qPrintable(opened->movedBecause));
        // A new ledger, in use at once.
        QCOMPARE(opened->ledger->attempts()->size(), 0);
        QVERIFY(opened->ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        // The check reads the new file at the original path, not the one that was moved aside.
        QVERIFY(Ledger::checkIntegrity(path).ok());
    }

    // Another program's lock is waited for: the ledger stays, its writes
    // fail while the lock is held and go through once it is gone.
    void lockedByStrangerWaitedFor()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        {
            const auto ledger = writable(path);
            QVERIFY(ledger);
            QVERIFY(ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        }
        LedgerStranger other(path);
        // EXCLUSIVE takes the write lock at once, without waiting for a first write, so it is
        // surely held when the ledger is opened on the next line.
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        const auto opened = Ledger::openForWriting(path);
        // The open succeeds in spite of the lock and reports it in waiting. A locked file must not
        // be treated like a broken one, or a busy moment would cost the user the history.
        QVERIFY(opened);
        QVERIFY(opened->movedTo.isEmpty());
        QCOMPARE(opened->waiting, QDir::toNativeSeparators(path) + ": " + Wording::text(LedgerLocked));
        const LedgerAttempt second = attempt(1, "10.0.0.2", LedgerAttempt::Result::Delivered, 2);
        QVERIFY(!opened->ledger->append({second}).ok());
        QVERIFY(other.exec("ROLLBACK"));
        // The same Ledger object writes again once the lock is gone; it need not be opened anew.
        QVERIFY(opened->ledger->append({second}).ok());
        // One attempt from before the lock and one from the retry. A third would mean that the
        // refused append had left its row after all.
        QCOMPARE(opened->ledger->attempts()->size(), 2);
        QVERIFY(QDir(dir.path()).entryList({"*.broken-*"}).isEmpty());
    }

    // A ledger of an earlier layout is brought up to date at its open:
    // nothing moved aside, every attempt and clock kept; a copy of one (a
    // backup) is taken as this program's.
    void earlierLayoutUpgraded()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        QVERIFY(EarlierLedger::makeLayoutOne(path));
        // Asked before the open, while the file still has its earlier layout, so the answer does
        // not depend on the upgrade.
        const auto taken = Ledger::checkForeignCopy(path);
        QVERIFY2(taken.ok(), taken.ok() ? "" : qPrintable(taken.error().message));
        const auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        QVERIFY(opened->movedTo.isEmpty());
        QVERIFY(opened->waiting.isEmpty());
        QCOMPARE(opened->ledger->attempts()->size(), 3);
        QCOMPARE(opened->ledger->clocks()->value("10.0.0.1").deliveredFingerprint,
                 QByteArray::fromHex("00ff10"));
        QVERIFY(opened->ledger->append({attempt(2, "10.0.0.3", LedgerAttempt::Result::Delivered, 1)}).ok());
        // The number is read from the file by another connection while the ledger is open, so the
        // upgrade has been committed and not merely applied in memory.
        QCOMPARE(rowsOf(path, "PRAGMA user_version"), QStringList {QString::number(Ledger::schemaVersion())});
        QVERIFY(QDir(dir.path()).entryList({"*.broken-*"}).isEmpty());
        QVERIFY(Ledger::checkForeignCopy(path).ok());
        QVERIFY(Ledger::checkIntegrity(path).ok());
    }

    // A ledger of the first layout gains the deliveries table at its open.
    // The clocks it delivered to keep their fingerprints without content
    // ("held: unknown content") until their next delivery; every later
    // delivery's bytes are kept once, however many clocks took them.
    void keepsWhatWasDelivered()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        QVERIFY(EarlierLedger::makeLayoutOne(path));
        {
            // Read before the upgrade: no contents, and no failure.
            const auto reading = Ledger::openForReading(path);
            // Two checks in one: the first that reading did not fail, the second that the pointer
            // it gave is not null, which would mean that there is no ledger yet.
            QVERIFY(reading && *reading);
            const auto before = (*reading)->deliveries();
            QVERIFY(before);
            QVERIFY(before->isEmpty());
        }
        const auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        QCOMPARE(rowsOf(path, "SELECT name FROM sqlite_schema WHERE name = 'deliveries'"),
                 QStringList {"deliveries"});
        Ledger &ledger = *opened->ledger;
        QVERIFY(ledger.deliveries()->isEmpty());
        // The fingerprint outlives the upgrade although no content belongs to it, so code that
        // looks up a clock's content must expect to find none.
        QCOMPARE(ledger.clocks()->value("10.0.0.1").deliveredFingerprint, QByteArray::fromHex("00ff10"));

        const QByteArray first = "first three messages";
        const QByteArray second = "second three messages";
        // Four attempts with three fingerprints: two deliveries share the 'a' bytes, one has 'b',
        // and the failed one has 'c'. Only 'a' and 'b' may end up among the contents, because 'c'
        // was never delivered.
        std::vector<LedgerAttempt> attempts {
            attempt(2, "10.0.0.1", LedgerAttempt::Result::Delivered, 1),
            attempt(2, "10.0.0.3", LedgerAttempt::Result::Delivered, 2),
            attempt(2, "10.0.0.4", LedgerAttempt::Result::Delivered, 3, QByteArray(32, 'b')),
            attempt(2, "10.0.0.5", LedgerAttempt::Result::Failed, 4, QByteArray(32, 'c'))};
        attempts.at(0).content = first;
        attempts.at(1).content = first;
        attempts.at(2).content = second;
        attempts.at(3).content = "never taken";
        QVERIFY(ledger.append(attempts).ok());
        // The same delivery again adds nothing.
        QVERIFY(ledger.append({attempts.at(0)}).ok());
        const auto contents = ledger.deliveries();
        QVERIFY(contents);
        QCOMPARE(contents->size(), 2);
        QCOMPARE(contents->value(QByteArray(32, 'a')), first);
        QCOMPARE(contents->value(QByteArray(32, 'b')), second);
        // A result keyed by fingerprint would hide duplicate rows, so the rows of the table itself
        // are counted as well.
        QCOMPARE(rowsOf(path, "SELECT count(*) FROM deliveries"), QStringList {"2"});
        // 10.0.0.2 was delivered nothing; 10.0.0.1 now holds the first.
        const auto clocks = ledger.clocks();
        // Shows how the two answers fit together: the clock gives the fingerprint it holds, and
        // the fingerprint is the key to the bytes. The new delivery has replaced 00ff10 for this
        // clock.
        QCOMPARE(contents->value(clocks->value("10.0.0.1").deliveredFingerprint), first);
        QVERIFY(Ledger::checkIntegrity(path).ok());
    }

    // The views speak words: kind, result, local ISO times, hex.
    void viewsForReportWriters()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        QVERIFY(EarlierLedger::makeLayoutOne(path));
        // Opened only for what the open does to the file; the ledger is gone again at the end of
        // the statement, before the views are read.
        QVERIFY(Ledger::openForWriting(path));
        // The expected texts are made with the local time zone, as the views do it, so the test
        // holds in any zone. This moment is one minute after the start of the run below.
        const QString first = QDateTime::fromMSecsSinceEpoch(1772434860000).toString(Qt::ISODate);
        const QString started = QDateTime::fromMSecsSinceEpoch(1772434800000).toString(Qt::ISODate);
        // The columns run from attempt, time, run and its start to result, failure kind and
        // failure text. A probe has no profile number, profile name or fingerprint, which leaves
        // three empty fields in its line. The expected list stands in parentheses because the
        // macro would otherwise split it at its commas.
        QCOMPARE(
            rowsOf(path, "SELECT * FROM attempt_list ORDER BY attempt"),
            (QStringList {"1|" + first + "|1|" + started +
                              "|send|10.0.0.1|10.0.0.1-2|Hala|1|Profil 1|00ff10|delivered||",
                          "2|" + QDateTime::fromMSecsSinceEpoch(1772434920000).toString(Qt::ISODate) + "|1|" +
                              started +
                              "|send|10.0.0.2|10.0.0.1-2|Hala|1|Profil 1|00ff10|failed|connect|no answer",
                          "3|" + QDateTime::fromMSecsSinceEpoch(1772521260000).toString(Qt::ISODate) + "|2|" +
                              QDateTime::fromMSecsSinceEpoch(1772521200000).toString(Qt::ISODate) +
                              "|probe|10.0.0.1|10.0.0.1-2|Hala||||delivered||"}));
        QCOMPARE(rowsOf(path, "SELECT * FROM run_list ORDER BY run").first(), "1|" + started + "|send");
        QCOMPARE(rowsOf(path, "SELECT * FROM clock_list ORDER BY address"),
                 (QStringList {"10.0.0.1|delivered|" + first + "|1|00ff10|" + first + "|1|Profil 1",
                               "10.0.0.2|failed|" +
                                   QDateTime::fromMSecsSinceEpoch(1772434920000).toString(Qt::ISODate) +
                                   "|1||||"}));
    }

    // The whole file is checked only after an unclean end: damage that
    // only the check finds lets a cleanly closed ledger open, and moves one
    // that a killed writer left aside.
    void checkedAfterAnUncleanEnd_data()
    {
        QTest::addColumn<bool>("unclean");
        QTest::newRow("closed cleanly") << false;
        QTest::newRow("writer killed") << true;
    }
    // The marker file beside the ledger tells the two ends apart. It exists while a ledger is open
    // for writing and is gone after a clean close, so finding one at the open means that the last
    // writer did not finish.
    void checkedAfterAnUncleanEnd()
    {
        QFETCH(bool, unclean);
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        const QString marker = path + QLatin1String(Ledger::kUnclosedSuffix);
        {
            const auto ledger = writable(path);
            QVERIFY(ledger);
            QVERIFY(QFileInfo::exists(marker));
            std::vector<LedgerAttempt> many;
            // 250 addresses to each third number: attempt 1999 goes to 10.0.7.249. The file needs
            // many pages so that one from the middle can be damaged without touching the first.
            for (int i = 0; i < 2000; ++i)
                many.push_back(attempt(1, QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250),
                                       LedgerAttempt::Result::Delivered, i));
            QVERIFY(ledger->append(many).ok());
        }
        QVERIFY(!QFileInfo::exists(marker));
        // A page in the middle of the file overwritten.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        constexpr qint64 kPage = 4096;
        // The integer divisions round down to the start of a page: with 101 pages, 101 / 2 is 50,
        // so the write begins at byte 204800. Without this it would spread over two pages.
        QVERIFY(file.seek(file.size() / kPage / 2 * kPage));
        QCOMPARE(file.write(QByteArray(kPage, '\xff')), kPage);
        // QFile buffers what it writes, so the file has to be closed before SQLite reads it.
        file.close();
        // Makes sure that the damage is one the check does find; otherwise the cleanly closed case
        // would prove nothing.
        QVERIFY(!Ledger::checkIntegrity(path).ok());
        // Putting the marker back by hand imitates a killed writer. Its presence alone counts, so
        // it is written without content.
        if (unclean)
            QVERIFY(TestFiles::writeBytes(marker, {}));

        const auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        QCOMPARE(opened->movedTo.isEmpty(), !unclean);
        if (unclean)
            QVERIFY2(opened->movedBecause.startsWith(
                         Wording::format(LedgerCheckFindings, {QDir::toNativeSeparators(path), QString()})),
                     qPrintable(opened->movedBecause));
    }

    // The purge removes slice by slice; a stop between two keeps what was
    // removed, and the next purge goes on from there. What goes is exactly
    // what is older than the cut-off, also where the times and the order
    // of writing disagree (a clock set back). Runs left empty go.
    void purgeInSlicesStops()
    {
        QTemporaryDir dir;
        const auto ledger = writable(FolderFiles(dir.path()).ledger());
        QVERIFY(ledger);
        const auto oldRun = ledger->beginRun(LedgerAttempt::Kind::Send, kStart);
        const auto newRun = ledger->beginRun(LedgerAttempt::Kind::Send, kStart.addDays(10));
        QVERIFY(oldRun && newRun);
        constexpr int kSlice = 1000;
        // 2505 old attempts, two full slices and a part of a third, so the purge needs more than
        // one slice and cannot end exactly on a slice's edge.
        constexpr int kOld = kSlice * 2 + 505;
        std::vector<LedgerAttempt> attempts;
        const LedgerAttempt kept = attempt(*newRun, "10.1.0.7", LedgerAttempt::Result::Failed, 60 * 24 * 10);
        // The times start over at every thousandth attempt (i % 1000), and the one recent attempt
        // is put in after 1001 old ones. A purge that took everything up to some row number would
        // remove it or leave old ones behind.
        for (int i = 0; i < kOld; ++i) {
            attempts.push_back(attempt(*oldRun, QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250),
                                       LedgerAttempt::Result::Delivered, i % 1000));
            if (i == kSlice)
                attempts.push_back(kept);
        }
        QVERIFY(ledger->append(attempts).ok());

        int asked = 0;
        // The callback says stop the first time it is asked, and the test then expects at most one
        // slice of 1000 to be gone.
        const auto stopped = ledger->removeBefore(
            kStart.addDays(5), [&asked] { return ++asked == 1; }, kSlice);
        QVERIFY(stopped);
        QVERIFY(stopped->stopped);
        QVERIFY(stopped->attempts > 0 && stopped->attempts <= kSlice);
        QCOMPARE(ledger->attempts()->size(), kOld + 1 - stopped->attempts);
        // The old run still has attempts after the stop, so its row must stay until the last of
        // them goes.
        QCOMPARE(rowsOf(ledger->filePath(), "SELECT count(*) FROM runs"), QStringList {"2"});

        const auto rest = ledger->removeBefore(
            kStart.addDays(5), [] { return false; }, kSlice);
        QVERIFY(rest);
        QVERIFY(!rest->stopped);
        // The two purges together remove each old attempt once. The cast is there because QCOMPARE
        // wants both sides of the same type.
        QCOMPARE(rest->attempts + stopped->attempts, qint64(kOld));
        const auto left = ledger->attempts();
        QCOMPARE(left->size(), 1);
        QCOMPARE(left->first().at, kept.at);
        QCOMPARE(rowsOf(ledger->filePath(), "SELECT id FROM runs"), QStringList {QString::number(*newRun)});
        QCOMPARE(ledger->clocks()->size(), kOld);
        QCOMPARE(ledger->clocks()->value("10.1.0.7").lastResult, LedgerAttempt::Result::Failed);
    }

    // A disk without room: the ledger stays as it is, its writes fail while
    // there is none and go through once there is.
    void fullDiskKeepsTheLedger()
    {
        QTemporaryDir dir;
        // Declared after the folder it works in, so it is destroyed first, while that folder still
        // exists.
        SmallDisk disk(dir.path(), qint64 {16} * 1024 * 1024);
        if (!disk.works())
            QSKIP("no small file system can be mounted here");
        const QString path = FolderFiles(disk.path()).ledger();
        {
            // The ledger is made and closed while there is room, so the full disk is met by an
            // existing file and not by the making of a new one.
            const auto ledger = writable(path);
            QVERIFY(ledger);
            QVERIFY(ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        }
        const qint64 size = QFileInfo(path).size();
        QVERIFY(disk.fill());
        const auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        QVERIFY(opened->movedTo.isEmpty());
        std::vector<LedgerAttempt> many;
        // 5000 attempts in one batch, so that the file has to grow and the write cannot fit into
        // space it already has.
        for (int i = 0; i < 5000; ++i)
            many.push_back(attempt(1, QStringLiteral("10.2.%1.%2").arg(i / 250).arg(i % 250),
                                   LedgerAttempt::Result::Delivered, i));
        const auto full = opened->ledger->append(many);
        QVERIFY(!full.ok());
        QVERIFY(QDir(disk.path()).entryList({"*.broken-*"}).isEmpty());
        // The file must not have been cut shorter by the failed write.
        QVERIFY(QFileInfo(path).size() >= size);
        QVERIFY(disk.empty());
        const auto roomAgain = opened->ledger->append(many);
        QVERIFY2(roomAgain.ok(), roomAgain.ok() ? "" : qPrintable(roomAgain.error().message));
        // The first attempt and the 5000 of the retry; the batch that failed on the full disk has
        // left nothing.
        QCOMPARE(opened->ledger->attempts()->size(), 5001);
    }

    // Where the ledger cannot be made at all, the open fails with an error instead of giving a
    // ledger that cannot write, and the message names the file.
    void unwritableFolder()
    {
        QTemporaryDir dir;
        // Destroyed before the QTemporaryDir, which removes the folder in its own destructor.
        ReadOnlyPath readOnly(dir.path());
        // Rights can override a folder's permissions, as root's do, and the test would then fail
        // without cause, so it is skipped.
        if (!readOnly.works())
            QSKIP("the folder cannot be made read-only here");
        const auto opened = Ledger::openForWriting(FolderFiles(dir.path()).ledger());
        QVERIFY(!opened);
        QVERIFY2(opened.error().message.contains(QLatin1String(Ledger::kFileName)),
                 qPrintable(opened.error().message));
    }

    // A run killed while it made the ledger leaves a database without
    // tables (or an empty file): readers take it as no ledger yet, rather
    // than fail on a missing table, and the next run makes its tables in it.
    void ledgerWithoutTablesIsNoneYet_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("empty file") << true;
        QTest::newRow("database without tables") << false;
    }
    void ledgerWithoutTablesIsNoneYet()
    {
        QFETCH(bool, emptyFile);
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        if (emptyFile) {
            QVERIFY(TestFiles::writeBytes(path, {}));
        } else {
            LedgerStranger other(path);
            // Setting the journal mode makes SQLite write the header of the new database, which
            // gives a file that is not empty and yet has no tables.
            QVERIFY(other.exec("PRAGMA journal_mode = WAL"));
        }
        const auto reader = Ledger::openForReading(path);
        QVERIFY2(reader, reader ? "" : qPrintable(reader.error().message));
        // No error but a null pointer: "no ledger yet" is a result of its own, apart from a
        // failure and from an open ledger.
        QVERIFY(!*reader);
        const auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        QVERIFY(opened->movedTo.isEmpty());
        QVERIFY(opened->ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        const auto again = Ledger::openForReading(path);
        QVERIFY(again && *again);
        QCOMPARE((*again)->attempts()->size(), 1);
    }

    // Readers take no lock that holds a writer up, and see each committed
    // batch.
    void readersBesideAWriter()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        // The path does not exist yet, and that too is answered with a null pointer rather than an
        // error.
        const auto none = Ledger::openForReading(path);
        QVERIFY(none);
        QVERIFY(!*none);
        QVERIFY(!QFileInfo::exists(path)); // reading makes nothing

        const auto writer = writable(path);
        QVERIFY(writer);
        QVERIFY(writer->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        const auto reader = Ledger::openForReading(path);
        QVERIFY(reader && *reader);
        const auto before = (*reader)->attempts();
        QVERIFY(before);
        QCOMPARE(before->size(), 1);
        QVERIFY(writer->append({attempt(1, "10.0.0.2", LedgerAttempt::Result::Delivered, 2)}).ok());
        // The reader opened before this batch sees it without being opened again, so it holds no
        // old view of the file between two calls.
        QCOMPARE((*reader)->attempts()->size(), 2);
        QCOMPARE((*reader)->clocks()->size(), 2);
    }

    void removesOldAttemptsKeepsClocks()
    {
        QTemporaryDir dir;
        const auto ledger = writable(FolderFiles(dir.path()).ledger());
        QVERIFY(ledger);
        const auto oldRun = ledger->beginRun(LedgerAttempt::Kind::Send, kStart);
        const auto newRun = ledger->beginRun(LedgerAttempt::Kind::Send, kStart.addDays(10));
        QVERIFY(oldRun && newRun);
        QVERIFY(ledger
                    ->append({attempt(*oldRun, "10.0.0.1", LedgerAttempt::Result::Delivered, 1),
                              attempt(*oldRun, "10.0.0.2", LedgerAttempt::Result::Delivered, 2),
                              attempt(*newRun, "10.0.0.2", LedgerAttempt::Result::Failed, 60 * 24 * 10)})
                    .ok());
        const auto removed = ledger->removeBefore(kStart.addDays(5));
        QVERIFY(removed);
        QCOMPARE(removed->attempts, 2);
        const auto left = ledger->attempts();
        QCOMPARE(left->size(), 1);
        QCOMPARE(left->first().runId, *newRun);
        // Both clocks are still known: their state does not age away.
        QCOMPARE(ledger->clocks()->size(), 2);
        // No attempt for this clock is left in the ledger, so its delivery must be known from the
        // clock's own record and not worked out from the attempts.
        QVERIFY(ledger->clocks()->value("10.0.0.1").wasDelivered());
    }

    // The purge keeps the bytes of what each clock holds, and lets go of
    // those no clock holds any longer.
    void purgeKeepsWhatClocksHold()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        const auto ledger = writable(path);
        QVERIFY(ledger);
        const auto oldRun = ledger->beginRun(LedgerAttempt::Kind::Send, kStart);
        const auto newRun = ledger->beginRun(LedgerAttempt::Kind::Send, kStart.addDays(10));
        QVERIFY(oldRun && newRun);
        std::vector<LedgerAttempt> attempts {
            attempt(*oldRun, "10.0.0.1", LedgerAttempt::Result::Delivered, 1, QByteArray(32, 'a')),
            attempt(*oldRun, "10.0.0.2", LedgerAttempt::Result::Delivered, 2, QByteArray(32, 'a')),
            attempt(*oldRun, "10.0.0.3", LedgerAttempt::Result::Delivered, 3, QByteArray(32, 'c')),
            attempt(*newRun, "10.0.0.1", LedgerAttempt::Result::Delivered, 60 * 24 * 10, QByteArray(32, 'b')),
            attempt(*newRun, "10.0.0.3", LedgerAttempt::Result::Delivered, 60 * 24 * 10,
                    QByteArray(32, 'b'))};
        attempts.at(0).content = attempts.at(1).content = "first";
        attempts.at(2).content = "third";
        attempts.at(3).content = attempts.at(4).content = "second";
        QVERIFY(ledger->append(attempts).ok());
        QCOMPARE(ledger->deliveries()->size(), 3);
        QVERIFY(ledger->removeBefore(kStart.addDays(5)));
        // 10.0.0.2 still holds the first; nobody holds the third.
        const auto contents = ledger->deliveries();
        QVERIFY(contents);
        QCOMPARE(QSet<QByteArray>(contents->keyBegin(), contents->keyEnd()),
                 (QSet<QByteArray> {QByteArray(32, 'a'), QByteArray(32, 'b')}));
        QCOMPARE(contents->value(ledger->clocks()->value("10.0.0.2").deliveredFingerprint),
                 QByteArray("first"));
    }

    // Takes a snapshot while the ledger is open for writing and reads it back: the copy passes the
    // integrity check and opens as a ledger under another file name.
    void snapshotIsACopy()
    {
        QTemporaryDir dir;
        const auto ledger = writable(FolderFiles(dir.path()).ledger());
        QVERIFY(ledger);
        QVERIFY(ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        const QString copy = dir.filePath("copy.db");
        QVERIFY(ledger->snapshot(copy).ok());
        QVERIFY(Ledger::checkIntegrity(copy).ok());
        const auto reader = Ledger::openForReading(copy);
        QVERIFY(reader && *reader);
        QCOMPARE((*reader)->attempts()->size(), 1);
        // A snapshot never overwrites a file.
        QVERIFY(!ledger->snapshot(copy).ok());
    }
};

// Runs the suite with a QCoreApplication and no windows, so it needs no display.
QTEST_GUILESS_MAIN(TestLedger)
#include "TestLedger.moc"
