#include "ledger/Ledger.h"

#include "../TestFiles.h"
#include "../support/LedgerStranger.h"
#include "../support/ReadOnlyPath.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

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
    a.fingerprint = kind == LedgerAttempt::Kind::Send ? fingerprint : QByteArray();
    a.result = result;
    if (result != LedgerAttempt::Result::Delivered) {
        a.failureKind = QLatin1String(LedgerAttempt::kFailureConnect);
        a.failureText = QStringLiteral("no answer");
    }
    a.at = kStart.addSecs(60LL * minute);
    return a;
}

// Opens a ledger for writing, failing the test when none can be had.
std::unique_ptr<Ledger> writable(const QString &path)
{
    auto opened = Ledger::openForWriting(path);
    if (!opened)
        qWarning() << opened.error().message;
    return opened ? std::move(opened->ledger) : nullptr;
}

} // namespace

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
        QCOMPARE(clocks->size(), 3);
        const LedgerClock first = clocks->value("10.0.0.1");
        QCOMPARE(first.lastResult, LedgerAttempt::Result::Failed);
        QCOMPARE(first.lastAt, kStart.addSecs(180));
        QCOMPARE(first.deliveredFingerprint, old);
        QCOMPARE(first.deliveredAt, kStart.addSecs(60));
        QCOMPARE(first.deliveredProfileName, QStringLiteral("Profil 1"));
        QCOMPARE(clocks->value("10.0.0.2").lastResult, LedgerAttempt::Result::Delivered);
        QVERIFY(!clocks->value("10.0.0.3").wasDelivered());

        const auto all = ledger->attempts();
        QVERIFY(all);
        QCOMPARE(all->size(), 5);
        QCOMPARE(all->first().address, QStringLiteral("10.0.0.3")); // newest first
        QCOMPARE(all->first().result, LedgerAttempt::Result::NotTried);
        QCOMPARE(all->first().runStarted, kStart);
        QCOMPARE(all->at(1).kind, LedgerAttempt::Kind::Probe);
        QVERIFY(all->at(1).fingerprint.isEmpty());
        const auto one = ledger->attempts("10.0.0.1");
        QVERIFY(one);
        QCOMPARE(one->size(), 2);
        QCOMPARE(one->first().failureText, QStringLiteral("no answer"));
        QCOMPARE(one->last().fingerprint, old);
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
        broken.address = QString(); // NOT NULL
        QVERIFY(!ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1), broken}).ok());
        QCOMPARE(ledger->attempts()->size(), 0);
        QCOMPARE(ledger->clocks()->size(), 0);
        QVERIFY(ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
        QCOMPARE(ledger->attempts()->size(), 1);
    }

    void reopenedKeepsEverything()
    {
        QTemporaryDir dir;
        const QString path = FolderFiles(dir.path()).ledger();
        {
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

    void brokenMovedAside_data()
    {
        QTest::addColumn<std::function<bool(const QString &)>>("spoil");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a database") << std::function<bool(const QString &)>([](const QString &path) {
            return TestFiles::writeBytes(path, QByteArray(8192, 'x'));
        }) << "not a database";
        QTest::newRow("cut short") << std::function<bool(const QString &)>([](const QString &path) {
            const QByteArray bytes = TestFiles::readBytes(path);
            return TestFiles::writeBytes(path, bytes.left(bytes.size() / 2));
        }) << "";
        QTest::newRow("foreign tables") << std::function<bool(const QString &)>([](const QString &path) {
            QFile::remove(path);
            LedgerStranger other(path);
            return other.exec("CREATE TABLE attempts (what TEXT)");
        }) << "";
        QTest::newRow("newer layout") << std::function<bool(const QString &)>([](const QString &path) {
            LedgerStranger other(path);
            return other.exec("PRAGMA user_version = 99");
        }) << "newer";
    }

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
        QVERIFY(opened->movedTo.startsWith(path + QLatin1String(Ledger::kBrokenSuffix)));
        QVERIFY(QFileInfo::exists(opened->movedTo));
        QVERIFY(!opened->movedBecause.isEmpty());
        QVERIFY2(opened->movedBecause.contains(reason), qPrintable(opened->movedBecause));
        // A new ledger, in use at once.
        QCOMPARE(opened->ledger->attempts()->size(), 0);
        QVERIFY(opened->ledger->append({attempt(1, "10.0.0.1", LedgerAttempt::Result::Delivered, 1)}).ok());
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
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
        const auto opened = Ledger::openForWriting(path);
        QVERIFY(opened);
        QVERIFY(opened->movedTo.isEmpty());
        QVERIFY2(opened->waiting.contains("locked"), qPrintable(opened->waiting));
        const LedgerAttempt second = attempt(1, "10.0.0.2", LedgerAttempt::Result::Delivered, 2);
        QVERIFY(!opened->ledger->append({second}).ok());
        QVERIFY(other.exec("ROLLBACK"));
        QVERIFY(opened->ledger->append({second}).ok());
        QCOMPARE(opened->ledger->attempts()->size(), 2);
        QVERIFY(QDir(dir.path()).entryList({"*.broken-*"}).isEmpty());
    }

    void unwritableFolder()
    {
        QTemporaryDir dir;
        ReadOnlyPath readOnly(dir.path());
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
            QVERIFY(other.exec("PRAGMA journal_mode = WAL"));
        }
        const auto reader = Ledger::openForReading(path);
        QVERIFY2(reader, reader ? "" : qPrintable(reader.error().message));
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
        QVERIFY(ledger->clocks()->value("10.0.0.1").wasDelivered());
    }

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

QTEST_GUILESS_MAIN(TestLedger)
#include "TestLedger.moc"
