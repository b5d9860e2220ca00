/*
 * Checks how a clock's state follows from the ledger of past sends and from what its row would
 * send now. The state cases write profile files and a ledger into a temporary folder, sometimes
 * change a profile afterwards, and compare what ClockStates::read gives for each address. The
 * fingerprint case reads a folder without a ledger, and the choosing case works on hand-made
 * states and touches no files. Each test function builds its own data, so none relies on another
 * having run.
 */
#include "ledger/Ledger.h"
#include "profiles/ProfileFile.h"
#include "transfer/ClockStates.h"

#include "support/TransferFixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed start keeps the attempt times independent of the machine's clock.
const QDateTime kStart(QDate(2026, 3, 2), QTime(8, 0));

// One send attempt of the case's history, oldest first.
struct Attempted
{
    QString address;
    LedgerAttempt::Result result;
    // Counted from 1, as states() takes one off it to index the fingerprints.
    int profile; // whose messages were sent (as the profile files were then)
};

} // namespace

// addColumn and QFETCH pass values through Qt's meta-type system. The macro specialises a global
// Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Attempted)
Q_DECLARE_METATYPE(ClockState)

class TestClockStates : public QObject
{
    Q_OBJECT

private slots:
    // The five states, from what was sent and what the row would send now.
    void states_data()
    {
        using R = LedgerAttempt::Result;
        // Each row below must stream its values in the order of these columns.
        QTest::addColumn<QList<Attempted>>("history");
        QTest::addColumn<QString>("rowProfile"); // the row's profile name now
        QTest::addColumn<bool>("editProfileOne"); // profile 1's file saved again, changed, since
        QTest::addColumn<QList<ClockState>>("expected"); // 10.0.0.1 and 10.0.0.2 of the row 10.0.0.1-2

        QTest::newRow("nothing sent") << QList<Attempted> {} << "Profil 1" << false
                                      << QList<ClockState> {ClockState::NeverSent, ClockState::NeverSent};
        QTest::newRow("delivered") << QList<Attempted> {{"10.0.0.1", R::Delivered, 1}} << "Profil 1" << false
                                   << QList<ClockState> {ClockState::UpToDate, ClockState::NeverSent};
        // Both clocks hold what profile 1 was at the send. The saved change gives the profile a
        // new fingerprint, so neither matches any more, although the row still names the same
        // profile.
        QTest::newRow("profile edited after the send")
            << QList<Attempted> {{"10.0.0.1", R::Delivered, 1}, {"10.0.0.2", R::Delivered, 1}} << "Profil 1"
            << true << QList<ClockState> {ClockState::OutOfDate, ClockState::OutOfDate};
        QTest::newRow("row's profile name changed")
            << QList<Attempted> {{"10.0.0.1", R::Delivered, 1}, {"10.0.0.2", R::Delivered, 2}} << "Profil 2"
            << false << QList<ClockState> {ClockState::OutOfDate, ClockState::UpToDate};
        // The later attempt decides, so a failure outweighs an earlier delivery even though the
        // profile has not changed.
        QTest::newRow("failed after a delivery")
            << QList<Attempted> {{"10.0.0.1", R::Delivered, 1}, {"10.0.0.1", R::Failed, 1}} << "Profil 1"
            << false << QList<ClockState> {ClockState::Failed, ClockState::NeverSent};
        QTest::newRow("delivered after a failure")
            << QList<Attempted> {{"10.0.0.1", R::Failed, 1}, {"10.0.0.1", R::Delivered, 1}} << "Profil 1"
            << false << QList<ClockState> {ClockState::UpToDate, ClockState::NeverSent};
        QTest::newRow("not reached by a stopped run")
            << QList<Attempted> {{"10.0.0.1", R::Delivered, 1}, {"10.0.0.2", R::NotTried, 1}} << "Profil 1"
            << false << QList<ClockState> {ClockState::UpToDate, ClockState::NotTried};
        // An attempt that was not tried leaves the earlier delivery standing as what the clock
        // holds. That delivery is compared with the edited profile, and as they differ the clock
        // still waits for its send.
        QTest::newRow("not reached, holding an old profile")
            << QList<Attempted> {{"10.0.0.1", R::Delivered, 1}, {"10.0.0.1", R::NotTried, 1}} << "Profil 1"
            << true << QList<ClockState> {ClockState::NotTried, ClockState::NeverSent};
        // Same history as the case above, but the profile is unchanged: the clock already holds
        // what it would get, so the missed attempt does not count against it.
        QTest::newRow("not reached, holding the profile it would get")
            << QList<Attempted> {{"10.0.0.1", R::Delivered, 1}, {"10.0.0.1", R::NotTried, 1}} << "Profil 1"
            << false << QList<ClockState> {ClockState::UpToDate, ClockState::NeverSent};
        // With no profile behind the name there is nothing the delivery could match, so the
        // delivered clock is out of date; the other stays never sent.
        QTest::newRow("profile name no profile has")
            << QList<Attempted> {{"10.0.0.1", R::Delivered, 1}} << "Žiadny" << false
            << QList<ClockState> {ClockState::OutOfDate, ClockState::NeverSent};
    }

    void states()
    {
        QFETCH(QList<Attempted>, history);
        QFETCH(QString, rowProfile);
        QFETCH(bool, editProfileOne);
        QFETCH(QList<ClockState>, expected);

        QTemporaryDir dir;
        QVERIFY(TransferFixture::writeProfiles(dir.path()));
        const TextTable texts = TransferFixture::texts();
        {
            // The block ends the life of the opened ledger before ClockStates::read goes to the
            // same folder.
            auto opened = Ledger::openForWriting(FolderFiles(dir.path()).ledger());
            QVERIFY(opened);
            // Taken before the profile is edited below, so the ledger records what was sent then
            // and not what would be sent now.
            const auto fingerprints = ClockStates::profileFingerprints(texts, dir.path());
            std::vector<LedgerAttempt> attempts;
            int minute = 0;
            for (const Attempted &sent : history) {
                LedgerAttempt attempt;
                attempt.runId = 1;
                attempt.address = sent.address;
                attempt.profileNumber = sent.profile;
                // Profile numbers start at 1 and the entries at 0: profile 2 takes entry 1.
                attempt.fingerprint = fingerprints.at(sent.profile - 1);
                attempt.result = sent.result;
                // Each attempt is a minute after the one before, so times and list order agree:
                // the first is at 08:01, the second at 08:02.
                attempt.at = kStart.addSecs(60LL * ++minute);
                attempts.push_back(attempt);
            }
            QVERIFY(opened->ledger->append(attempts).ok());
        }
        if (editProfileOne) {
            Profile changed = TransferFixture::profile(1);
            // Must differ from the brightness the fixture gives profile 1; otherwise the
            // fingerprint stays the same and the edited cases see no change.
            changed.brightness = 99;
            QVERIFY(ProfileFile::write(FolderFiles(dir.path()).profile(1), changed).ok());
        }

        // The id 7 differs from the row's position, so the check below shows that the id comes
        // from the record.
        const QList<DeviceRecord> rows {{7, "1", "10.0.0.1-2", rowProfile}};
        const auto states = ClockStates::read(rows, texts, dir.path());
        QVERIFY(states);
        QCOMPARE(states->size(), 2);
        QCOMPARE(states->at(0).address, QStringLiteral("10.0.0.1"));
        QCOMPARE(states->at(1).address, QStringLiteral("10.0.0.2"));
        QCOMPARE(states->at(0).rowId, quint64 {7});
        const QList<ClockState> found {states->at(0).state, states->at(1).state};
        // Printed before the comparison, because a failing QCOMPARE leaves the function at once.
        if (found != expected)
            qWarning() << ClockStates::word(found.at(0)) << ClockStates::word(found.at(1));
        QCOMPARE(found, expected);
    }

    // What a row's profile (or a profile chosen for all rows) would send
    // now, as SHA-256 of its three messages.
    void fingerprintNow()
    {
        QTemporaryDir dir;
        QVERIFY(TransferFixture::writeProfiles(dir.path()));
        const TextTable texts = TransferFixture::texts();
        // The second row has no mark and an address that cannot be parsed as one. It still gives
        // one entry, with its text kept as written.
        const QList<DeviceRecord> rows {{1, "1", "10.0.0.1", "Profil 3"}, {2, "", "bad address", "Profil 4"}};
        const auto own = ClockStates::read(rows, texts, dir.path());
        QVERIFY(own);
        QCOMPARE(own->size(), 2);
        const QByteArray three =
            QCryptographicHash::hash(TransferFixture::bytesOf(3), QCryptographicHash::Sha256);
        QCOMPARE(own->at(0).fingerprintNow, three);
        QCOMPARE(own->at(0).profileNumberNow, 3);
        QCOMPARE(own->at(1).address, QStringLiteral("bad address"));
        // The last argument puts profile 5 in place of each row's own, so both rows get the same
        // fingerprint.
        const auto chosen = ClockStates::read(rows, texts, dir.path(), 5);
        QVERIFY(chosen);
        const QByteArray five =
            QCryptographicHash::hash(TransferFixture::bytesOf(5), QCryptographicHash::Sha256);
        QCOMPARE(chosen->at(0).fingerprintNow, five);
        QCOMPARE(chosen->at(1).fingerprintNow, five);
        // No ledger was made by reading.
        QVERIFY(!QFileInfo::exists(FolderFiles(dir.path()).ledger()));
    }

    // Choosing keeps the addresses whose state passes the given test, grouped by row id.
    void choose()
    {
        const QList<DeviceRecord> rows {{1, "1", "10.0.0.1-3", "Profil 1"}, {2, "1", "10.0.1.1", "Profil 1"}};
        QList<AddressState> states;
        const auto add = [&](quint64 row, const char *address, ClockState state) {
            AddressState s;
            s.rowId = row;
            s.address = QLatin1String(address);
            s.state = state;
            states.append(s);
        };
        add(1, "10.0.0.1", ClockState::UpToDate);
        add(1, "10.0.0.2", ClockState::NotTried);
        add(1, "10.0.0.3", ClockState::OutOfDate);
        add(2, "10.0.1.1", ClockState::UpToDate);
        // Of the three states here only NotTried passes this test; an out-of-date clock does not
        // count as unconfigured. One address is enough to bring its row into the records.
        const auto failed = ClockStates::choose(rows, states, &ClockStates::isUnconfigured);
        QCOMPARE(failed.records.size(), 1);
        QCOMPARE(failed.addresses.value(1), QSet<QString>({"10.0.0.2"}));
        const auto needed =
            ClockStates::choose(rows, states, [](ClockState s) { return s != ClockState::UpToDate; });
        QCOMPARE(needed.addresses.value(1), QSet<QString>({"10.0.0.2", "10.0.0.3"}));
        // The only address of row 2 is up to date, so the row has no entry at all, not an empty
        // set.
        QVERIFY(!needed.addresses.contains(2));
    }
};

QTEST_GUILESS_MAIN(TestClockStates)
#include "TestClockStates.moc"
