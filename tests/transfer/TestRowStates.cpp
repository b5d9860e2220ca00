/*
 * Checks the per-row counts of clock states that RowStates keeps, and how it reads them in the
 * background. The reading cases write profile files to a temporary folder, call refresh and wait
 * in the event loop until isReading turns false, and only then look at the counts. The worst-state
 * cases fill a row by hand and need neither files nor a reading.
 */
#include "ledger/Ledger.h"
#include "transfer/RowStates.h"

#include "support/TransferFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The row states the main window paints from: read off its thread, counted
// by state per row, and read again with the latest rows when asked during a
// reading.
class TestRowStates : public QObject
{
    Q_OBJECT

private:
    // Only a limit for a reading that never ends; the waits return as soon as it is done.
    static constexpr int kHangGuardMs = 30000;

    // Records one attempt per address, with the fingerprint the profile has at this moment, so the
    // profile files must be written first. The result is left at its default, which the tests
    // below count as a delivery.
    static void deliver(const QString &folder, const QStringList &addresses, int profile)
    {
        auto opened = Ledger::openForWriting(FolderFiles(folder).ledger());
        QVERIFY(opened);
        const auto fingerprints = ClockStates::profileFingerprints(TransferFixture::texts(), folder);
        std::vector<LedgerAttempt> attempts;
        for (const QString &address : addresses) {
            LedgerAttempt attempt;
            attempt.runId = 1;
            attempt.address = address;
            attempt.profileNumber = profile;
            attempt.fingerprint = fingerprints.at(std::size_t(profile - 1));
            attempt.at = QDateTime::currentDateTime();
            attempts.push_back(attempt);
        }
        QVERIFY(opened->ledger->append(attempts).ok());
    }

    // An id without a row gives -1 throughout, which tells it from a row whose counts are zero.
    static std::array<int, RowStates::kStateCount> counts(const RowStates &states, quint64 id)
    {
        const auto row = states.of(id);
        return row ? row->counts : std::array<int, RowStates::kStateCount> {-1, -1, -1, -1, -1};
    }

private slots:
    // Rank decides, not number: failed, not tried, never sent, out of date, up to date, from worst
    // to best. A single failed clock outweighs nine in each other state.
    void worstOfARow_data()
    {
        QTest::addColumn<QList<int>>("counts"); // by ClockState
        QTest::addColumn<ClockState>("worst");
        QTest::newRow("all up to date") << QList<int> {3, 0, 0, 0, 0} << ClockState::UpToDate;
        QTest::newRow("one out of date") << QList<int> {3, 1, 0, 0, 0} << ClockState::OutOfDate;
        QTest::newRow("never sent over out of date") << QList<int> {0, 2, 1, 0, 0} << ClockState::NeverSent;
        QTest::newRow("not tried over never sent") << QList<int> {0, 0, 4, 1, 0} << ClockState::NotTried;
        QTest::newRow("one failed") << QList<int> {9, 9, 9, 9, 1} << ClockState::Failed;
    }
    void worstOfARow()
    {
        QFETCH(QList<int>, counts);
        QFETCH(ClockState, worst);
        RowStates::Row row;
        // The position in the list is the numeric value of the ClockState.
        for (int s = 0; s < RowStates::kStateCount; ++s)
            row.counts.at(std::size_t(s)) = counts.at(s);
        QCOMPARE(row.worst(), worst);
    }

    // Asked three times while the first reading goes on: one more reading
    // follows, of the rows of the last call.
    void readsOffTheThreadAndAgainWithTheLatestRows()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::writeProfiles(dir.path()));
        deliver(dir.path(), {"10.0.0.1", "10.0.0.3"}, 1);
        const TextTable texts = TransferFixture::texts();
        RowStates states;
        QSignalSpy updated(&states, &RowStates::updated);
        states.refresh({{1, "", "10.0.0.1-4", "Profil 1"}}, texts, dir.path());
        // The reading counts as under way as soon as refresh returns, so the next two calls fall
        // into it.
        QVERIFY(states.isReading());
        states.refresh({{1, "", "10.0.0.9", "Profil 1"}}, texts, dir.path());
        states.refresh({{2, "", "10.0.0.1-3", "Profil 1"}, {3, "", "10.0.0.3", "Profil 2"}}, texts,
                       dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(!states.isReading(), kHangGuardMs);
        // Three calls give two updates: the second call's rows were replaced by the third's before
        // they were read.
        QCOMPARE(updated.count(), 2);
        QVERIFY(states.failure().isEmpty());
        // Row 1 belonged to the first reading only; a later reading replaces the rows and does not
        // add to them.
        QCOMPARE(counts(states, 1), (std::array<int, 5> {-1, -1, -1, -1, -1}));
        // up-to-date, out-of-date, never-sent, not-tried, failed
        QCOMPARE(counts(states, 2), (std::array<int, 5> {2, 0, 1, 0, 0}));
        QCOMPARE(counts(states, 3), (std::array<int, 5> {0, 1, 0, 0, 0}));
    }

    // A ledger that cannot be read is said, and the rows read before stay.
    void anUnreadableLedgerKeepsTheLastRows()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::writeProfiles(dir.path()));
        const TextTable texts = TransferFixture::texts();
        RowStates states;
        states.refresh({{1, "", "10.0.0.1", "Profil 1"}}, texts, dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(!states.isReading(), kHangGuardMs);
        // No ledger exists yet. That is no failure: the clock simply counts as never sent.
        QCOMPARE(counts(states, 1), (std::array<int, 5> {0, 0, 1, 0, 0}));

        QFile garbage(FolderFiles(dir.path()).ledger());
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        QVERIFY(garbage.write(QByteArray(8192, 'x')) == 8192);
        // Closing writes out what QFile still buffers, so the next reading meets the whole garbage
        // file.
        garbage.close();
        states.refresh({{1, "", "10.0.0.1", "Profil 1"}}, texts, dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(!states.isReading(), kHangGuardMs);
        QVERIFY(!states.failure().isEmpty());
        // The same counts as before the failure, not the -1 of a row that is gone.
        QCOMPARE(counts(states, 1), (std::array<int, 5> {0, 0, 1, 0, 0}));
    }
};

QTEST_MAIN(TestRowStates)
#include "TestRowStates.moc"
